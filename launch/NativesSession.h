#pragma once

#include <QString>

// Per-run copies of a version's native libraries, so that several games of one version can run
// side by side and each run's files go away with it. A copy is named after the version and the
// run's tag, which starts with the id of the launcher process that made it ("<pid>-<run>").
// Blocking file operations, on the caller's thread: a background launch copies on the thread
// pool, start-up clears old folders on the GUI thread.

// The per-run folder of a version for a tag: "<natives folder>/<versionId>.sess<tag>".
QString sessionNativesPath(const QString &versionId, const QString &sessionTag);

// Removes the per-run folders below nativesDir that no running process owns any more. A folder
// whose tag starts with the id of another running process is kept: it may belong to another
// launcher whose game still runs. Called at start-up, before this process runs a game, so
// folders carrying its own id are left over from an earlier process. Version folders stay.
void removeStaleSessionFolders(const QString &nativesDir);

// Copies source's files and folders into destination, creating it; hidden and system entries
// are left out and existing files are not overwritten. Errors are not reported: a missing
// source gives an empty destination.
void copyDirectoryRecursively(const QString &source, const QString &destination);
