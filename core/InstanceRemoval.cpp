#include "core/InstanceRemoval.h"

#include "core/BackgroundTask.h"
#include "core/FileTree.h"
#include "core/InstanceCopyIn.h"
#include "core/InstanceEdits.h"
#include "core/Instances.h"
#include "core/OwnedWorkFolder.h"
#include "core/Paths.h"
#include "platform/Platform.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QObject>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString deletedPrefix = u"deleted"_s;
const QString resetPrefix = u"reset"_s;

// A hidden name beside path that the listing passes over.
QString asideName(const QString &path, const QString &prefix)
{
    const QFileInfo info(path);
    return info.path() + u"/."_s + prefix + u'-' + info.fileName() + u'-'
           + QString::number(QDateTime::currentMSecsSinceEpoch());
}

// When an aside name was made, from its last part; nullopt for any other name.
std::optional<qint64> asideTime(const QString &name)
{
    if (!name.startsWith(u"."_s + deletedPrefix + u'-') && !name.startsWith(u"."_s + resetPrefix + u'-'))
        return std::nullopt;
    bool number = false;
    const qint64 ms = name.section(u'-', -1).toLongLong(&number);
    return number ? std::optional<qint64>(ms) : std::nullopt;
}

// Empty when the aside folder is gone, else why not. What stayed keeps its dot-name, so the
// listing never shows it again.
QString removeAside(const QString &aside, const QString &id)
{
    QString error;
    if (!FileTree::removeTree(aside, &error))
        qInfo("INSTANCE_DELETE leftover %s", qPrintable(aside));
    if (!id.isEmpty())
        qInfo("INSTANCE_DELETED %s", qPrintable(id));
    return error;
}

void removeAsideInBackground(const QString &aside, const QString &id, QObject *context,
                             Instances::RemovalDone done)
{
    runInBackground<QString>(
        context, [aside, id] { return aside.isEmpty() ? QString() : removeAside(aside, id); },
        [done = std::move(done)](const QString &error) { done(error.isEmpty(), error); });
}

// path with its links resolved as far as it exists; the part not made yet follows as written.
// Empty when a link on the way leads nowhere.
QString resolvedPath(const QString &path)
{
    const QString clean = FileTree::absoluteCleanPath(path);
    QString existing = clean;
    while (!FileTree::entryExists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return QString();
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    const QString rest = clean.mid(existing.size());
    return canonical.endsWith(u'/') && rest.startsWith(u'/') ? canonical + rest.mid(1)
                                                             : canonical + rest;
}

} // namespace

namespace Instances {

namespace {

// True when folder is the folder id directly in the instances folder, itself no link: a link
// there leads elsewhere, and what it leads to is not the launcher's to remove.
bool isInInstancesFolder(const QString &folder, const QString &id)
{
    const QFileInfo target(FileTree::absoluteCleanPath(folder));
    return target.path() == FileTree::absoluteCleanPath(instancesDir()) && target.fileName() == id
           && !target.isSymLink() && !FileTree::isLink(target);
}

// The checks of remove() and the rename: true with the renamed folder in aside (empty when
// there was no folder to remove).
bool takeAway(const Info &record, QString *aside, QString *error)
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

    if (!isInInstancesFolder(record.folder, record.id))
        return failWith(error, QObject::tr("That instance folder is outside Halvoran's instances "
                                           "folder, so it wasn't deleted."));
    const QString target = FileTree::absoluteCleanPath(record.folder);
    aside->clear();
    if (!QFileInfo::exists(target))
        return true;

    const QString doomed = asideName(target, deletedPrefix);
    if (QString reason; !Platform::moveEntry(target, doomed, &reason))
        return failWith(error, QObject::tr("Couldn't delete %1 (%2). Close anything using its "
                                           "files and try again.")
                                   .arg(record.name, reason));
    *aside = doomed;
    return true;
}

} // namespace

bool remove(const Info &record, QString *error)
{
    QString aside;
    if (!takeAway(record, &aside, error))
        return false;
    if (!aside.isEmpty())
        removeAside(aside, record.id); // what stays is hidden; the instance is gone either way
    return true;
}

bool removeInBackground(const Info &record, QObject *context, RemovalDone done, QString *error)
{
    QString aside;
    if (!takeAway(record, &aside, error))
        return false;
    removeAsideInBackground(aside, record.id, context, std::move(done));
    return true;
}

bool emptyFolderInBackground(const QString &folder, QObject *context, RemovalDone done,
                             QString *error)
{
    const auto cantMake = [&folder, error](const QString &reason) {
        return failWith(error, QObject::tr("Couldn't make the empty folder %1: %2. Nothing was "
                                           "reset.")
                                   .arg(QDir::toNativeSeparators(folder), reason));
    };
    QString reason;
    if (!QFileInfo::exists(folder)) {
        if (!FileTree::makePath(folder, &reason))
            return cantMake(reason);
        removeAsideInBackground(QString(), QString(), context, std::move(done));
        return true;
    }
    // The empty folder is made first, beside it: on a disk without room for it the reset fails
    // before anything has changed.
    const QString fresh = asideName(folder + u"-new"_s, resetPrefix);
    if (!FileTree::makePath(fresh, &reason))
        return cantMake(reason);
    const QString aside = asideName(folder, resetPrefix);
    if (!Platform::moveEntry(folder, aside, &reason)) {
        QDir().rmdir(fresh);
        return failWith(error, QObject::tr("Some files in %1 couldn't be removed (%2). Close any "
                                           "program that uses them and try again.")
                                   .arg(QDir::toNativeSeparators(folder), reason));
    }
    if (!Platform::moveEntry(fresh, folder, &reason)) {
        Platform::moveEntry(aside, folder);
        QDir().rmdir(fresh);
        return cantMake(reason);
    }
    removeAsideInBackground(aside, QString(), context, std::move(done));
    return true;
}

QString resetFolder(const Info &record, QString *refusal)
{
    if (record.pending) {
        failWith(refusal, QObject::tr("%1 hasn't been copied into Halvoran yet, so there's "
                                      "nothing to reset here.")
                              .arg(record.name));
        return QString();
    }
    if (record.isMain)
        return Paths::defaultGameDir();
    QString ownFolder;
    if (!checkEditable(record.id, &ownFolder, refusal))
        return QString();
    if (!isInInstancesFolder(ownFolder, record.id)) {
        failWith(refusal, QObject::tr("That instance folder is outside Halvoran's instances "
                                      "folder, so it wasn't reset."));
        return QString();
    }
    // Compared as the file system resolves them: a link inside the instance folder may lead
    // anywhere, and emptying what it leads to would take files that are not the instance's.
    const QString gameDir = record.gameDir.isEmpty() ? QString() : resolvedPath(record.gameDir);
    const QString instanceFolder = resolvedPath(ownFolder);
    if (!gameDir.isEmpty() && gameDir != instanceFolder
        && FileTree::isWithin(gameDir, instanceFolder))
        return gameDir;
    failWith(refusal, QObject::tr("%1's game folder is outside its instance folder, so it wasn't "
                                  "reset.")
                          .arg(record.name));
    return QString();
}

void removeLeftovers(const QStringList &folders)
{
    constexpr qint64 stillRemovingMs = 60 * 1000;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QFileInfo &entry :
             dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            const std::optional<qint64> madeAt = asideTime(entry.fileName());
            if (madeAt && now - *madeAt >= stillRemovingMs)
                removeAside(entry.filePath(), QString());
        }
        OwnedWorkFolder::removeUnowned(folder, copyWorkPrefix);
    }
}

} // namespace Instances
