#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The file work of the mod-set sync: assembling a new set in its staging folder, swapping it in
// and clearing what an earlier run left. Each call reads, hashes, moves or removes whole sets, so
// the sync runs them on the thread pool; they touch only the paths given.

// Renames a folder; true when it moved. Tests put a failing one in its place.
using FolderRename = std::function<bool(const QString &from, const QString &to)>;

// Copies the first candidate whose contents hash to sha256 (any letter case) to target, which
// is never overwritten; candidates that are missing, differ or fail to copy are passed over.
// False when none served.
bool copyIdenticalJar(const QStringList &candidates, const QString &sha256, const QString &target);

// Writes the received manifest bytes into stagingDir in one step and verifies the staged set.
// Returns why the set cannot be used, or an empty text when it is ready to swap in.
QString sealStagedSet(const QString &stagingDir, const QByteArray &manifestBody);

// Makes stagingDir the downloaded set of dataDir: the set in place is moved aside, the staged
// one moved in and the old one removed once its jars are in the held releases (HeldModReleases);
// when the second move fails the old set is moved back.
// Returns why the swap failed, or an empty text when the staged set is in place. rename null:
// the real folder rename. note, when given, receives a line for the player when the staged set
// is in place but the old one stays aside, since the held releases can't be written; the
// clean-up of later checks tries again without a word.
QString swapInStagedSet(const QString &stagingDir, const QString &dataDir,
                        const FolderRename &rename = {}, QString *note = nullptr);

// Removes what an earlier run left in dataDir: staging folders and previous sets moved aside,
// each of those once its jars are in the held releases.
// When a swap could not put its previous set back, no set is in place: the newest one put aside
// becomes the set again, and none is removed while that fails.
void removeLeftovers(const QString &dataDir);
