#pragma once

#include "mods/ModsManifest.h"

#include <QList>
#include <QString>

// The jars of the mod-set releases this launcher has held, kept after a release is replaced or
// deleted, so that the jars it placed in an instance are still known as the set's by their
// bytes. The list is "halvoran/held-releases.json" in the data folder: per release its epoch, seq
// and id, and per jar its id, file, size and SHA-256. It keeps the last 32 releases held, at most
// 64 jars each, and is replaced atomically. A release this launcher never held is not known.
//
// Any thread; writers of one process take turns. An empty dataDir holds nothing.

// Where the list of dataDir lies.
QString heldReleasesPath(const QString &dataDir);

// Adds the release of set, with its jars that have a size and a digest, unless it is listed
// already with those jars; a release listed (same epoch, seq and id) gains the jars it lacked.
// False, with the system's reason in error, when the list cannot be written; the list is then
// as it was.
bool rememberHeldRelease(const QString &dataDir, const ModsManifest &set, QString *error = nullptr);

// The jars of every release listed (id, file, size and sha256 filled in), oldest release first.
// A list that is missing, too large or malformed holds none.
QList<ModsManifest::Mod> heldReleaseJars(const QString &dataDir);
