#include "core/OwnedWorkFolder.h"

#include "core/FileTree.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

QString lockPathIn(const QString &folder)
{
    return folder + u"/.lock"_s;
}

// QLockFile keeps the system's reason to itself (a full disk is its "unknown error"); a file
// written where the lock would go tells it.
QString whyNoFileIn(const QString &folder)
{
    QFile probe(folder + u"/.probe"_s);
    const bool written =
        probe.open(QIODevice::WriteOnly) && probe.write("probe") == 5 && probe.flush();
    const QString reason = written ? QString() : probe.errorString();
    probe.close();
    probe.remove();
    return reason;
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

bool OwnedWorkFolder::make(QString *error)
{
    if (!FileTree::makePath(m_path, error))
        return false;
    if (m_lock.tryLock(0))
        return true;
    if (error)
        *error = whyNoFileIn(m_path);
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
