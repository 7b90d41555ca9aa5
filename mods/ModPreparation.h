#pragma once

#include "mods/ModPrepResult.h"
#include "mods/ModsManifest.h"

// Brings an instance's mods folder in line with the maker's mod set before a launch: jars that
// no longer belong in the managed folder go back into modsDir, the set's managed mods are placed
// in the managed folder and the others in modsDir, and modsDir is cleaned of jars that must not
// run with the set. Jars taken out of either folder are kept in a dated backup folder beside
// modsDir, never deleted unless a byte-identical copy stays. There is no rollback: work done
// before a failure stays, and the next launch starts from the folders as they are. The jars in
// modsDir that hold the set's bytes, copied in or found in place, are recorded
// (PlacedModsRecord), so that they can be told from the player's own; so are the player's jars
// taken aside, before they move, and the preparation fails, with the jar in place, when the
// record cannot be written.
//
// Before the placement, the recorded set jars whose mod the set no longer has leave modsDir (but
// those found in place, which stay), and the player's jars listed under a mod the set has not
// come back (unless made for another game, or another jar of their mod is there).
//
// Synchronous, with blocking file operations; any thread, one preparation per folder at a time.
ModPrepResult prepareGameMods(const QString &modsDir, const ModsManifest &set,
                              const QString &setModsDir);

// Before a launch without the mod set (another game version or loader, or no usable set): takes
// the jars that the set's preparation copied into modsDir, and that still hold the bytes claimed,
// into the dated backup folder, so they neither load into a game they were not made for nor
// pass for the player's own. Every other jar stays, but for those below. Fails, with the
// system's reason, when a jar to take out cannot be moved. Then the player's jars that the set took
// aside come back, those made for another game than gameVersion (empty: any) excepted; the log says
// what came back and what could not. A jar noted but never moved is passed over; one whose backup
// is gone, is no plain file, would come back through a link or beside another jar of its mod
// stays, and the log says so. When the set had applied here, the log also says where backups that
// no record lists lie; and once per instance, where those lie that hold the set's bytes, since
// earlier builds took the player's own copies of the set's jars out with the set's.
//
// A jar the set found in place (adopted) may be the player's own download of the same file, and
// so may one an earlier build's record claims, one moved back from the managed folder that is
// not the set's, and a jar holding the bytes of a jar of setInUse, when given (the mod set in
// use that does not apply here, with the jars of the releases held before), that no record
// claims. Such a jar is taken out only when its fabric.mod.json rejects gameVersion, and then
// listed to come back like any jar taken aside; else it stays, the player's.
//
// Neither function writes or moves anything through a link found where the record or the backup
// folder belongs: that fails the preparation.
ModPrepResult withdrawSetMods(const QString &modsDir, const QString &gameVersion,
                              const ModsManifest *setInUse = nullptr);
