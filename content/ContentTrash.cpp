#include "content/ContentTrash.h"

#include "core/InstanceEdits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

ContentTrash::ContentTrash(QString gameDir, Clock clock)
    : m_gameDir(std::move(gameDir))
    , m_clock(std::move(clock))
{
}

QString ContentTrash::stampFolder() const
{
    return m_gameDir + u"/.halvoran-trash/"_s + trashStamp(m_clock());
}

bool ContentTrash::moveIn(const QString &path, QString *movedTo) const
{
    const QString folder = stampFolder();
    // A failure to create the folder shows in the rename below.
    QDir().mkpath(folder);
    const QString target = folder + u'/' + QFileInfo(path).fileName();
    if (QFileInfo::exists(target) || !QFile::rename(path, target))
        return false;
    if (movedTo)
        *movedTo = target;
    return true;
}

QString trashStamp(const QDateTime &at)
{
    return backupStamp(at);
}
