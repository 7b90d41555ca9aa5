#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The file work of assembling a new mod set in its staging folder. Each call reads or hashes
// whole jars, so the sync runs them on the thread pool; they touch only the paths given.

// Copies the first candidate whose contents hash to sha256 (any letter case) to target, which
// is never overwritten; candidates that are missing, differ or fail to copy are passed over.
// False when none served.
bool copyIdenticalJar(const QStringList &candidates, const QString &sha256, const QString &target);

// Writes the received manifest bytes into stagingDir in one step and verifies the staged set.
// Returns why the set cannot be used, or an empty text when it is ready to swap in.
QString sealStagedSet(const QString &stagingDir, const QByteArray &manifestBody);
