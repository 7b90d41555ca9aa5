#pragma once

#include "mods/ModPrepResult.h"
#include "mods/ModsManifest.h"

class ModPrepPass;

// Takes out of modsDir (subfolders included) every jar that must not be loaded with set: mods
// the client mod declares itself incompatible with (breaks), ids the set retires, the old client
// mod, second copies of the set's mods, copies of managed mods, and mods made for another game
// version (never a jar the placement chose for the set). Such jars go into the pass's backup
// folder; a copy of a managed mod is deleted only when it holds the same bytes as the managed
// jar. A newer copy of a managed mod is adopted: it replaces the managed jar, and placed then
// names it. The jars to take out are judged first, adoptions included, and then moved out
// together, all of them written down in the record in one write before the first moves. A jar
// that cannot be moved out fails the pass, and the jars after it are left as they are; an
// adoption that cannot leave the managed folder with one jar of the mod fails it before any
// jar is moved out.
// Relative paths count from the current folder.
ModPrepResult reconcileModsFolder(const QString &modsDir, const ModsManifest &set,
                                  ModPlacements &placed, const QStringList &breaks,
                                  const QString &managedDir, ModPrepPass &pass);

// The "breaks" ids of the set's client mods, read from their jars in setModsDir.
QStringList clientBreaks(const QString &setModsDir, const ModsManifest &set);
