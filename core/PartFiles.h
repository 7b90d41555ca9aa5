#pragma once

#include "platform/PartFileName.h"

#include <QString>

// The clean-up of the launcher's own half-written files, whose names platform/PartFileName makes:
// a start removes what an ended run left, never a player's file. Free functions; any thread.
namespace PartFiles {

// How far removeAbandoned looks.
enum class Reach {
    folderOnly, // the folder's own entries
    subfolders, // also every folder below it; links are not followed
};

// Removes the part files in folder that nothing has written to for a minute: an ended run's,
// never one that another launcher is still writing. Links are never removed or followed, and a
// folder that is itself a link is left as it is. Blocks; a folder of any size is read entry by
// entry.
void removeAbandoned(const QString &folder, Reach reach);

} // namespace PartFiles
