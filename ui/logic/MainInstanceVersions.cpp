#include "ui/logic/MainInstanceVersions.h"

#include "core/BackgroundTask.h"
#include "core/Instances.h"
#include "game/VersionResolver.h"
#include "launch/PlayVersionChoice.h"
#include "mods/HalvoranModSync.h"
#include "mods/ModSetChoice.h"
#include "mods/ModsManifest.h"

void readMainInstanceVersions(
    const HalvoranModSync *modSync, QObject *context,
    std::function<void(const QString &gameVersion, const QString &loaderVersion)> done)
{
    Instances::Info main;
    Instances::find(Instances::mainId(), &main);
    const bool haveSets = modSync != nullptr;
    const QString appSetDir = haveSets ? modSync->appSetDir() : QString();
    const QString dataDir = haveSets ? modSync->dataDir() : QString();
    runOnPool<PlayVersionChoice>(
        context,
        [main, haveSets, appSetDir, dataDir] {
            ModsManifest manifest;
            const QString setDir =
                haveSets ? chooseModSet(appSetDir, dataDir, nullptr, &manifest) : QString();
            return choosePlayVersion(main, setDir, setDir.isEmpty() ? nullptr : &manifest);
        },
        [done = std::move(done)](const PlayVersionChoice &choice) {
            done(choice.version.isEmpty() ? VersionResolver::defaultGameVersion() : choice.version,
                 choice.loader);
        });
}
