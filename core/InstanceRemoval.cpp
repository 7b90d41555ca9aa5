#include "core/InstanceRemoval.h"

#include "core/FileTree.h"
#include "core/Instances.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QObject>

using namespace Qt::StringLiterals;

namespace Instances {

bool remove(const Info &record, QString *error)
{
    if (record.isMain || record.id.compare(mainId(), Qt::CaseInsensitive) == 0)
        return failWith(error, QObject::tr("Halvoran Client is the main instance and can't be "
                                           "deleted. Use Reset instance to clear it."));
    if (record.pending)
        return failWith(error, QObject::tr("This instance hasn't been copied into Halvoran yet, "
                                           "so there's nothing to delete."));
    if (record.id.isEmpty() || record.id.startsWith(u'.') || record.id.contains(u'/')
        || record.id.contains(u'\\'))
        return failWith(error, QObject::tr("That instance can't be deleted."));

    const QString root = FileTree::absoluteCleanPath(instancesDir());
    const QFileInfo target(FileTree::absoluteCleanPath(record.folder));
    if (target.path() != root || target.fileName() != record.id || target.isSymLink()
        || FileTree::isLink(target))
        return failWith(error, QObject::tr("That instance folder is outside Halvoran's instances "
                                           "folder, so it wasn't deleted."));
    if (!target.exists())
        return true;

    const QString doomed = root + u"/.deleted-"_s + record.id + u'-'
                           + QString::number(QDateTime::currentMSecsSinceEpoch());
    if (!QDir().rename(target.filePath(), doomed))
        return failWith(error, QObject::tr("Couldn't delete %1. Close anything using its files "
                                           "and try again.")
                                   .arg(record.name));
    if (!FileTree::removeTree(doomed))
        qInfo("INSTANCE_DELETE leftover %s", qPrintable(doomed));
    qInfo("INSTANCE_DELETED %s", qPrintable(record.id));
    return true;
}

} // namespace Instances
