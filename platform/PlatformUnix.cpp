#include "platform/Platform.h"

#include "platform/CrossVolumeMove.h"
#include "platform/SaveFileWrite.h"

#include <QFile>
#include <QList>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Removes a tree through folder descriptors and names relative to them, so that no path the
// system is handed grows with the depth: a tree deeper than PATH_MAX goes like any other. Only
// the current folder is open; the names on the way down are kept to find the way back up.
class TreeRemoval
{
public:
    explicit TreeRemoval(const QString &path)
        : m_root(QFile::encodeName(path))
    {
    }

    bool run();

    QString failedEntry;
    QString reason;

private:
    // A folder on the way down: its name in the folder above, which folder it is, and its
    // subfolders still to remove once its other entries are gone.
    struct Level {
        QByteArray name;
        dev_t device = 0;
        ino_t inode = 0;
        bool read = false;
        QList<QByteArray> folders;
    };

    bool enter(int folder, const QByteArray &name);
    void read(Level &level);
    bool climb();
    void fail(const QByteArray &name, const QString &why);

    QByteArray m_root;
    std::vector<Level> m_levels;
    int m_folder = -1;
    bool m_clean = true;
};

bool TreeRemoval::run()
{
    const char *root = m_root.constData();
    struct stat status { };
    if (::lstat(root, &status) != 0) {
        if (errno != ENOENT)
            fail({}, systemReason(errno));
        return m_clean;
    }
    if (!S_ISDIR(status.st_mode)) { // a link is removed as a link
        if (::unlink(root) != 0 && errno != ENOENT)
            fail({}, systemReason(errno));
        return m_clean;
    }
    if (!enter(::open(root, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), {})) {
        // An unreadable folder may still be empty.
        const int openError = errno;
        if (::rmdir(root) != 0 && errno != ENOENT)
            fail({}, systemReason(openError));
        return m_clean;
    }
    for (;;) {
        Level &here = m_levels.back();
        if (!here.read)
            read(here);
        if (!here.folders.isEmpty()) {
            const QByteArray name = here.folders.takeLast();
            const int below = ::openat(m_folder, name.constData(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const int above = m_folder;
            if (enter(below, name)) {
                ::close(above);
                continue;
            }
            const int openError = errno;
            if (::unlinkat(m_folder, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                fail(name, systemReason(openError));
            continue;
        }
        if (m_levels.size() == 1)
            break;
        if (!climb())
            return false;
    }
    ::close(m_folder);
    if (::rmdir(root) != 0 && errno != ENOENT)
        fail({}, systemReason(errno));
    return m_clean;
}

bool TreeRemoval::enter(int folder, const QByteArray &name)
{
    struct stat status { };
    if (folder < 0)
        return false;
    if (::fstat(folder, &status) != 0) {
        const int statError = errno;
        ::close(folder);
        errno = statError;
        return false;
    }
    m_folder = folder;
    m_levels.push_back({name, status.st_dev, status.st_ino, false, {}});
    return true;
}

void TreeRemoval::read(Level &level)
{
    level.read = true;
    const int listing = ::fcntl(m_folder, F_DUPFD_CLOEXEC, 0);
    DIR *folder = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!folder) {
        fail({}, systemReason(errno));
        if (listing >= 0)
            ::close(listing);
        return;
    }
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status { };
            isFolder = ::fstatat(m_folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
                       && S_ISDIR(status.st_mode);
        }
        if (isFolder)
            level.folders.append(name);
        else if (::unlinkat(m_folder, entry->d_name, 0) != 0 && errno != ENOENT)
            fail(name, systemReason(errno));
    }
    ::closedir(folder);
}

bool TreeRemoval::climb()
{
    const int above = ::openat(m_folder, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int openError = errno;
    ::close(m_folder);
    m_folder = above;
    const Level &expected = m_levels[m_levels.size() - 2];
    struct stat status { };
    if (above < 0 || ::fstat(above, &status) != 0 || status.st_dev != expected.device
        || status.st_ino != expected.inode) {
        // Something moved a folder on the way while it was emptied: the way back is not sure.
        fail({}, above < 0 ? systemReason(openError)
                           : QStringLiteral("it was moved while it was being removed"));
        if (above >= 0)
            ::close(above);
        return false;
    }
    const QByteArray name = m_levels.back().name;
    m_levels.pop_back();
    if (::unlinkat(m_folder, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        fail(name, systemReason(errno));
    return true;
}

void TreeRemoval::fail(const QByteArray &name, const QString &why)
{
    if (m_clean) {
        QByteArray path = m_root;
        for (size_t level = 1; level < m_levels.size(); ++level)
            path += '/' + m_levels[level].name;
        if (!name.isEmpty())
            path += '/' + name;
        failedEntry = QFile::decodeName(path);
        reason = why;
    }
    m_clean = false;
}

} // namespace

namespace Platform {

std::optional<qint64> totalPhysicalMemory()
{
    struct sysinfo info { };
    if (sysinfo(&info) != 0)
        return std::nullopt;
    return static_cast<qint64>(info.totalram) * static_cast<qint64>(info.mem_unit);
}

void setAppUserModelId(const QString &)
{
}

void enableDarkTitleBar(QWindow *)
{
}

bool isProcessRunning(qint64 processId)
{
    if (processId <= 0 || processId > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

bool startUpdateScript(const QString &)
{
    return false;
}

bool createOwnerOnlyFolder(const QString &path, QString *error)
{
    // mkdir fails on anything already there, a symbolic link included; the umask can only
    // narrow the mode further.
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool writeFileAtomically(const QString &path, const QByteArray &data, FileAccess access,
                         QString *error)
{
    return writeThroughSaveFile(path, data, access == FileAccess::OwnerOnly, error);
}

bool replaceFile(const QString &source, const QString &target, QString *error)
{
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData())
        == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace Platform

RenameOutcome renameWithoutReplacing(const QString &source, const QString &target, QString *error)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    struct stat status { };
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return RenameOutcome::Moved;
    const bool refusedByFileSystem = errno == EINVAL || errno == ENOSYS;
#else
    const bool refusedByFileSystem = true;
#endif
    if (refusedByFileSystem) {
        // rename() replaces a file or an empty folder, so where the file system can't refuse
        // that itself the target is looked for first.
        if (::lstat(to.constData(), &status) == 0)
            errno = EEXIST;
        else if (std::rename(from.constData(), to.constData()) == 0)
            return RenameOutcome::Moved;
    }
    int failure = errno;
    // Linux tells of the other volume before it looks at the target.
    if (failure == EXDEV && ::lstat(to.constData(), &status) == 0)
        failure = EEXIST;
    if (error)
        *error = systemReason(failure);
    return failure == EXDEV ? RenameOutcome::OtherVolume : RenameOutcome::Failed;
}

namespace Platform {

bool removeTree(const QString &path, QString *failedEntry, QString *reason)
{
    TreeRemoval removal(path);
    if (removal.run())
        return true;
    if (failedEntry)
        *failedEntry = removal.failedEntry;
    if (reason)
        *reason = removal.reason;
    return false;
}

FileStamp fileStamp(const QString &path)
{
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.isFile = S_ISREG(status.st_mode);
    stamp.size = stamp.isFile ? static_cast<qint64>(status.st_size) : 0;
    stamp.modifiedNs = static_cast<qint64>(status.st_mtim.tv_sec) * 1000000000
                       + status.st_mtim.tv_nsec;
    return stamp;
}

} // namespace Platform
