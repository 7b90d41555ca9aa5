#include "content/PackWorkFolder.h"

#include "content/ContentTrash.h"
#include "core/FileTree.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView folderPrefix(".mrpack-");

QString lockPathIn(const QString &folder)
{
    return folder + u"/.lock"_s;
}

} // namespace

std::unique_ptr<PackWorkFolder> PackWorkFolder::create(const QString &instancesDir)
{
    const QString path = FileTree::firstFreePath(instancesDir + u'/' + folderPrefix + trashStamp());
    if (!QDir().mkpath(path))
        return nullptr;
    auto folder = std::make_unique<PackWorkFolder>(path);
    if (!folder->m_lock.tryLock(0)) {
        FileTree::removeTree(path);
        return nullptr;
    }
    return folder;
}

PackWorkFolder::PackWorkFolder(const QString &path)
    : m_path(path)
    , m_lock(lockPathIn(path))
{
    // Only an ended owner makes a lock stale, however long an install takes.
    m_lock.setStaleLockTime(0);
}

void PackWorkFolder::release()
{
    m_lock.unlock();
}

void PackWorkFolder::removeLeftovers(const QString &instancesDir)
{
    const QDir dir(instancesDir);
    for (const QFileInfo &entry : dir.entryInfoList({folderPrefix + u'*'},
                                                    QDir::Dirs | QDir::Hidden | QDir::NoSymLinks
                                                        | QDir::NoDotAndDotDot)) {
        QLockFile lock(lockPathIn(entry.filePath()));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        FileTree::removeTree(entry.filePath());
    }
}
