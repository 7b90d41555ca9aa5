#pragma once

#include "core/InstanceRecord.h"

#include <QString>
#include <QStringList>

// Where an instance's content lives. Free functions; any thread.

// The game folder of an instance: for one still in the previous launcher's folder the game
// folder inside it, else its own. Empty when a pending instance has none.
QString contentGameFolder(const Instances::Info &instance);

// The folder of a content kind: "mods", "resourcepacks", "shaderpacks", or "saves" (whose
// worlds hold the data packs) below the game folder. Empty when there is no game folder, so
// nothing is ever looked for at the root of the file system. No folder is created.
QString contentFolder(const Instances::Info &instance, int kind);

// Every folder a content download may write into: the mods, resource pack and shader pack
// folders and each world's data pack folder; none of an instance still in the previous
// launcher's folder, where nothing is installed. Lists the worlds, so it touches the disk; only
// folders that exist.
QStringList downloadFolders(const Instances::Info &instance);
