#pragma once

#include "mods/ModPrepResult.h"
#include "mods/ModsManifest.h"

// Brings an instance's mods folder in line with the maker's mod set before a launch: jars that
// no longer belong in the managed folder go back into modsDir, the set's managed mods are placed
// in the managed folder and the others in modsDir, and modsDir is cleaned of jars that must not
// run with the set. Jars taken out of either folder are kept in a dated backup folder beside
// modsDir, never deleted unless a byte-identical copy stays. There is no rollback: work done
// before a failure stays, and the next launch starts from the folders as they are.
//
// Synchronous, with blocking file operations; GUI thread.
ModPrepResult prepareGameMods(const QString &modsDir, const ModsManifest &set,
                              const QString &setModsDir);
