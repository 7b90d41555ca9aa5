/*
 * Answers questions about files and folders and makes or removes them, with links treated as
 * entries of their own. entryExists and the link checks build on isLink, and the checks against a
 * top folder clean both paths and compare them through isWithin. Failures come back as false with
 * a reason for the caller to show.
 */
#include "core/FileTree.h"

#include "platform/Platform.h"

#include <QDir>
#include <QObject>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace FileTree {

bool isLink(const QFileInfo &entry)
{
    return entry.isSymbolicLink() || entry.isJunction();
}

bool entryExists(const QString &path)
{
    // exists follows a link and is false when its target is gone; the second test still counts the
    // link, since it occupies the name.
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
    QString entry;
    QString reason;
    if (Platform::removeTree(path, &entry, &reason))
        return true;
    if (error)
        *error = QObject::tr("Couldn't remove %1: %2").arg(QDir::toNativeSeparators(entry), reason);
    return false;
}

// For a taken "pack" it tries "pack-2", then "pack-3" and so on. Nothing is created, so the name
// is free only until someone takes it.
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
    // Works on the text alone: ".." is folded away without resolving links.
    return QDir::cleanPath(QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

bool isWithin(const QString &canonicalPath, const QString &canonicalFolder)
{
    if (canonicalPath.isEmpty() || canonicalFolder.isEmpty())
        return false;
    if (canonicalPath == canonicalFolder)
        return true;
    // The added "/" keeps "/data/mods-old" from counting as inside "/data/mods".
    const QString prefix =
        canonicalFolder.endsWith(u'/') ? canonicalFolder : canonicalFolder + u'/';
    return canonicalPath.startsWith(prefix);
}

QString outermostLink(const QString &path, const QString &top)
{
    const QString end = absoluteCleanPath(top);
    QString at = absoluteCleanPath(path);
    // Also guarantees that the climb below meets end and stops.
    if (!isWithin(at, end))
        return QString();
    QString link;
    for (;;) {
        // Later hits lie further out and replace earlier ones: with links at /a/b and /a/b/c, the
        // result is /a/b. The top itself is checked too.
        if (isLink(QFileInfo(at)))
            link = at;
        if (at == end)
            return link;
        at = QFileInfo(at).path();
    }
}

// A path outside top counts as reached through a link, since outermostLink's empty answer would
// otherwise read as no link.
bool reachedThroughLink(const QString &path, const QString &top)
{
    return !isWithin(absoluteCleanPath(path), absoluteCleanPath(top))
           || !outermostLink(path, top).isEmpty();
}

} // namespace FileTree
