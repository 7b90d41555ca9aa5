#include "core/FileTree.h"

#include <QDir>
#include <QFile>
#include <QObject>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

// Keeps the first failure of a walk: the entry and what the system said about it.
bool failRemoving(QString *error, const QString &path, const QString &reason)
{
    if (error && error->isEmpty())
        *error = QObject::tr("Couldn't remove %1: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

// Read-only files cannot be deleted on Windows; the copy of an old instance can hold some.
bool removeFile(const QString &path, QString *error)
{
    QFile file(path);
    if (file.remove())
        return true;
    const QString reason = file.errorString();
    if (file.setPermissions(file.permissions() | QFileDevice::WriteUser) && file.remove())
        return true;
    return failRemoving(error, path, reason);
}

// QDir::rmdir says only that it failed; the system is asked in a way that tells why.
bool removeEmptyFolder(const QString &path, QString *error)
{
    std::error_code failure;
    // Without an error code nothing was there any more: gone is what was asked.
    if (std::filesystem::remove(QFileInfo(path).filesystemAbsoluteFilePath(), failure) || !failure)
        return true;
    return failRemoving(error, path, QString::fromLocal8Bit(failure.message()));
}

} // namespace

namespace FileTree {

bool isLink(const QFileInfo &entry)
{
    return entry.isSymbolicLink() || entry.isJunction();
}

bool entryExists(const QString &path)
{
    const QFileInfo entry(path);
    return entry.exists() || isLink(entry);
}

bool isRegularFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

bool isListable(const QFileInfo &folder)
{
#ifdef Q_OS_WIN
    return folder.isDir() && folder.isReadable();
#else
    // Listing needs read access, reaching the entries needs search access.
    return folder.isDir() && folder.isReadable() && folder.isExecutable();
#endif
}

QFileInfoList entries(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                          | QDir::System,
                                      QDir::Name | QDir::IgnoreCase);
}

bool makePath(const QString &path, QString *error)
{
    if (QDir().mkpath(path))
        return true;
    // QDir::mkpath says only that it failed, and the reason is what the player can act on: the
    // system is asked once more, in a way that tells.
    std::error_code failure;
    std::filesystem::create_directories(QFileInfo(path).filesystemAbsoluteFilePath(), failure);
    if (!failure)
        return true; // made meanwhile
    if (error)
        *error = QString::fromLocal8Bit(failure.message());
    return false;
}

bool removeTree(const QString &path, QString *error)
{
    const QFileInfo entry(path);
    if (isLink(entry)) // a link to a folder is a folder entry on Windows, a file elsewhere
        return QFile::remove(path) || removeEmptyFolder(path, error);
    if (!entry.exists())
        return true;
    if (!entry.isDir())
        return removeFile(path, error);
    bool emptied = true;
    for (const QFileInfo &child : entries(path))
        emptied = removeTree(child.filePath(), error) && emptied;
    return emptied && removeEmptyFolder(path, error);
}

QString firstFreePath(const QString &path, const std::function<bool(const QString &)> &reserved)
{
    const auto taken = [&reserved](const QString &candidate) {
        return entryExists(candidate) || (reserved && reserved(candidate));
    };
    if (!taken(path))
        return path;
    for (int suffix = 2;; ++suffix) {
        const QString candidate = path + u'-' + QString::number(suffix);
        if (!taken(candidate))
            return candidate;
    }
}

QString absoluteCleanPath(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

bool isWithin(const QString &canonicalPath, const QString &canonicalFolder)
{
    if (canonicalPath.isEmpty() || canonicalFolder.isEmpty())
        return false;
    if (canonicalPath == canonicalFolder)
        return true;
    const QString prefix =
        canonicalFolder.endsWith(u'/') ? canonicalFolder : canonicalFolder + u'/';
    return canonicalPath.startsWith(prefix);
}

bool reachedThroughLink(const QString &path, const QString &top)
{
    const QString end = absoluteCleanPath(top);
    QString at = absoluteCleanPath(path);
    if (!isWithin(at, end))
        return true;
    while (!isLink(QFileInfo(at))) {
        if (at == end)
            return false;
        at = QFileInfo(at).path();
    }
    return true;
}

} // namespace FileTree
