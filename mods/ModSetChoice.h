#pragma once

#include "mods/ModsManifest.h"

#include <QString>

#include <optional>

class QReadWriteLock;

// Which copy of the maker's mod set is in use: the one beside the program (read only) or the one
// the sync downloaded into the data folder. Both are checked afresh on every call, jar digests
// included, so a set changed on disk is noticed at once. Any thread (the sync calls them on the
// pool); blocks while hashing.

// "halvoran/current" in dataDir; empty for an empty dataDir. Does not look at the disk.
QString downloadedModSetDir(const QString &dataDir);

// True when setDir holds a readable set whose present jars match their digests and whose
// required jars are all there. On success manifest receives the set; on failure error receives
// the one reason. Never changes the folder.
bool verifyModSet(const QString &setDir, ModsManifest *manifest = nullptr,
                  QString *error = nullptr);

// Held for reading by chooseModSet and for writing by whoever renames the downloaded set's
// folder, so a choice never falls between the two renames of a swap and sees no set at all.
QReadWriteLock &downloadedSetRenameLock();

// The folder of the newer of the two sets that verify (the downloaded one on equal releases), or
// an empty text when neither verifies. note, when given, receives why a set was passed over;
// manifest, when given, receives the chosen set.
QString chooseModSet(const QString &appSetDir, const QString &dataDir, QString *note = nullptr,
                     ModsManifest *manifest = nullptr);

// The newer of the two sets' manifests, read without checking the jars: for showing a set's
// versions and size, never for playing it (chooseModSet is). None when neither has one.
std::optional<ModsManifest> newestModSetManifest(const QString &appSetDir, const QString &dataDir);
