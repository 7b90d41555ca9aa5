/*
 * Copies the instance's stored settings and the preparation's mod sets into a launcher, which must
 * happen before its launch call reads them.
 */
#include "launch/LauncherSetup.h"

#include "core/Paths.h"
#include "launch/GameLauncher.h"

namespace LauncherSetup {

void configure(GameLauncher &launcher, const Instances::Info &instance,
               const PlayPreparation::Result &prepared)
{
    launcher.gameDir = Paths::gameDirFor(instance.gameDir);
    launcher.setJvmOptions(instance.minMemoryMb, instance.maxMemoryMb, instance.jvmArgs);
    launcher.windowWidth = instance.windowWidth;
    launcher.windowHeight = instance.windowHeight;
    launcher.fullscreen = instance.fullscreen;
    launcher.serverAddress = instance.joinServerAddress.trimmed();
    // An empty optional is copied as well, so a value from an earlier preparation does not linger
    // in the launcher.
    launcher.modSetManifest = prepared.modSet;
    launcher.setNotApplying = prepared.setNotApplying;
}

} // namespace LauncherSetup
