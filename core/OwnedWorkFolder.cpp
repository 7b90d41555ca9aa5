#include "core/OwnedWorkFolder.h"

#include "core/FileTree.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

QString lockPathIn(const QString &folder)
{
    return folder + u"/.lock"_s;
}

} // namespace

OwnedWorkFolder::OwnedWorkFolder(const QString &path)
    : m_path(path)
    , m_lock(lockPathIn(path))
{
    // Only an ended owner makes a lock stale, however long the work takes.
    m_lock.setStaleLockTime(0);
}

OwnedWorkFolder::~OwnedWorkFolder() = default;

bool OwnedWorkFolder::make()
{
    if (QDir().mkpath(m_path) && m_lock.tryLock(0))
        return true;
    FileTree::removeTree(m_path);
    return false;
}

void OwnedWorkFolder::release()
{
    m_lock.unlock();
}

void OwnedWorkFolder::removeUnowned(const QString &parent, QLatin1StringView prefix)
{
    const QDir dir(parent);
    for (const QFileInfo &entry :
         dir.entryInfoList({QString(prefix) + u'*'},
                           QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot)) {
        QLockFile lock(lockPathIn(entry.filePath()));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        FileTree::removeTree(entry.filePath());
    }
}
