#pragma once

#include "core/InstanceRecord.h"
#include "launch/PlayPreparation.h"

class GameLauncher;

// The one way a prepared instance becomes a launcher's settings, so Play and the launch
// self-test start the same game with the same mods-folder preparation.
namespace LauncherSetup {

// Game folder, memory, window, server to join and both mod sets of the preparation.
void configure(GameLauncher &launcher, const Instances::Info &instance,
               const PlayPreparation::Result &prepared);

} // namespace LauncherSetup
