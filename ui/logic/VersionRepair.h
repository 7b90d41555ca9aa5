#pragma once

#include <QString>

// The Repair of the instance options: the installed game files of one game version go, so the
// next Play downloads and checks them again. Free functions; any thread.

// True for the folder names of that game version: the version itself and its Fabric builds
// ("<version>-fabric-<loader>"); exact and case-sensitive, so "1.21.40" and "1.21.4-pre1" are
// other versions.
bool isVersionFolderOf(const QString &folderName, const QString &mcVersion);

// Removes every folder directly inside folder whose name is one of mcVersion's. Files stay; a
// link is removed as a link and what it points to is never touched. Returns how many were
// removed.
int removeVersionFolders(const QString &folder, const QString &mcVersion);
