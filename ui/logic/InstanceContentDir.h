#pragma once

#include "core/InstanceRecord.h"

#include <QString>

// The kinds of content of an instance, in the order of the instance page's tabs.
enum class ContentKind { Mods = 0, ResourcePacks = 1, Shaders = 2, DataPacks = 3 };

// The folder of one kind of content of an instance: "mods", "resourcepacks", "shaderpacks", or
// "saves" for data packs, which live inside the worlds. An instance still in the previous
// launcher's folder reads its content there. Empty when the instance has no game folder, never
// a path at the file-system root. Neither creates nor checks the folder; any thread.
QString contentDir(const Instances::Info &instance, ContentKind kind);
