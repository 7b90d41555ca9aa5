#include "platform/Platform.h"

#include "platform/SaveFileWrite.h"

#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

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

bool moveEntry(const QString &source, const QString &target, QString *error)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    const bool refusedByFileSystem = errno == EINVAL || errno == ENOSYS;
#else
    const bool refusedByFileSystem = true;
#endif
    if (refusedByFileSystem) {
        // rename() replaces a file or an empty folder, so where the file system can't refuse
        // that itself the target is looked for first.
        struct stat status { };
        if (::lstat(to.constData(), &status) == 0)
            errno = EEXIST;
        else if (std::rename(from.constData(), to.constData()) == 0)
            return true;
    }
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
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
