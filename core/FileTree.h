#pragma once

#include <QFileInfo>
#include <QFileInfoList>
#include <QString>

#include <functional>

// Small file-system walks that the instance store and the copies out of the previous launcher's
// folder share. None of them follows a link unless it says so. Safe on any thread.
namespace FileTree {

// A symbolic link or a Windows junction: an entry that stands for another place. Shortcut
// files are plain files here.
bool isLink(const QFileInfo &entry);

// True when anything of that name is there, a link whose target is gone included.
bool entryExists(const QString &path);

// True for a regular file, also behind a link. Opening a pipe waits for a writer and a device
// may never end, so readers open nothing else.
bool isRegularFile(const QString &path);

// True when folder is a folder whose entries may be listed. An empty listing of a folder that
// cannot be read looks like an empty folder, so copies ask this first.
bool isListable(const QFileInfo &folder);

// Every entry of a folder, hidden and system ones included, by name without regard to case.
QFileInfoList entries(const QString &folder);

// Makes the folder path with every missing folder above it, as QDir::mkpath does; true when it
// is there. On failure error, when given, receives what the system said (for example "No space
// left on device").
bool makePath(const QString &path, QString *error = nullptr);

// Removes path with everything below it, as Platform::removeTree does. A link is removed as a
// link: what it points to is never touched. True when nothing is left of it; else error, when
// given, names the first entry that stayed and what the system said about it. The rest is
// removed all the same.
bool removeTree(const QString &path, QString *error = nullptr);

// path when nothing of that name exists, else the first of path + "-2", "-3", ... that is free.
// A name for which reserved returns true counts as taken too.
QString firstFreePath(const QString &path,
                      const std::function<bool(const QString &)> &reserved = {});

// The absolute, cleaned form of path with "/" separators; links are not resolved.
QString absoluteCleanPath(const QString &path);

// True when canonicalPath is canonicalFolder or lies below it; both must be canonical.
bool isWithin(const QString &canonicalPath, const QString &canonicalFolder);

// The outermost link on the way down from top to path, both included, as an absolute clean
// path: the place where path starts to lead somewhere else than it reads. Empty when there is
// none, and when path is neither top nor below it. Compared as written.
QString outermostLink(const QString &path, const QString &top);

// True when outermostLink finds a link, and when path is neither top nor below it.
bool reachedThroughLink(const QString &path, const QString &top);

} // namespace FileTree
