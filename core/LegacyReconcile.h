#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The reconcile pass: the import never overwrites, so after it the main instance can hold files
// that this launcher wrote before the import, or that the previous launcher changed later. The
// pass compares the old main instance with ours file by file and puts the old file back where
// ours predates the import or is older, keeping ours as "<file>.bak-<yyyyMMdd-HHmmss>".
//
// HALVORAN_RECONCILE_DRYRUN (set means on) makes the pass change no file and only log what it
// would restore; the marker then stays as it was.
//
// GUI thread, at start-up; blocks until done.
namespace LegacyImport {

// When a file was born (invalid when the file system does not tell) and last modified.
struct FileTimes {
    QDateTime created;
    QDateTime modified;
};

// Whether the old file should replace ours when their contents differ: ours predates the
// import (born more than a minute before it and not as the import's own copy; judged by
// modification times where birth times are unknown), or the old file is newer by more than
// two seconds.
bool shouldRestore(const FileTimes &ours, const FileTimes &old, const QDateTime &importTime);

// Runs the pass once for an import marker that does not record one yet (or again when forced)
// and records it there. legacyDir overrides the marker's folder. Returns the restored paths.
QStringList reconcile(const QString &legacyDir, bool force);

// Compares the old folder's main instance with ours. mainInstance must be one of the old
// folder's listed instances; any other name compares nothing. Returns the restored paths,
// relative to the game folder with "/" separators, in the order they were visited.
QStringList reconcileAt(const QString &legacyDir, const QString &mainInstance,
                        const QDateTime &importTime);

} // namespace LegacyImport
