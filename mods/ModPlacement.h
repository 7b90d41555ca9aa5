#pragma once

#include "mods/ModPrepResult.h"
#include "mods/ModsManifest.h"

class ModPrepPass;
class PlacedModsRecord;

// Makes each mod of set.mods present, enabled and unique in targetDir (the managed folder for
// the managed mods, the mods folder for the others), taking the jars from setModsDir, and
// records the file chosen for each mod in placed.
//
// A jar in targetDir that is recognised as the mod (by a file-name pattern or by the id in its
// fabric.mod.json) stays in place of the set's jar when the mod allows it, its version meets the
// mod's minimum and it does not exclude the set's game version; disabled copies are switched back
// on; other copies go to the pass's backup folder. A mod whose file is not a plain file name
// fails the placement, and so does the first other failure. Each set jar copied in is claimed in
// record, when given, and each jar found in place that holds a set jar's bytes is adopted there.
ModPrepResult placeSetMods(const QString &targetDir, const ModsManifest &set,
                           const QString &setModsDir, ModPlacements &placed, ModPrepPass &pass,
                           PlacedModsRecord *record);
