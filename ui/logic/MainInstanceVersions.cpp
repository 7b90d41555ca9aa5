/*
 * Works out which game and loader versions the main instance plays, and which game version a view
 * names for an instance. The blocking choice goes from folders to mod set to version;
 * readMainInstanceVersions runs it on the pool and hands the answer back as two strings.
 * playedGameVersion only ranks versions its caller already has.
 */
#include "ui/logic/MainInstanceVersions.h"

#include "core/BackgroundTask.h"
#include "core/Instances.h"
#include "game/VersionResolver.h"
#include "launch/PlayVersionChoice.h"
#include "mods/HalvoranModSync.h"
#include "mods/ModSetChoice.h"
#include "mods/ModsManifest.h"

MainInstanceVersions chooseMainInstanceVersions(const QString &loaderOverride,
                                                const QString &appSetDir, const QString &dataDir)
{
    // A bare record stands in for the main instance: only the flag and the override are filled, so
    // the stored record need not be read on a worker thread.
    Instances::Info main;
    main.isMain = true;
    main.fabricLoaderOverride = loaderOverride;
    ModsManifest manifest;
    const QString setDir = chooseModSet(appSetDir, dataDir, nullptr, &manifest);
    // The manifest is passed only when a set was chosen; null stands for "no set".
    const PlayVersionChoice choice =
        choosePlayVersion(main, setDir, setDir.isEmpty() ? nullptr : &manifest);
    return {choice.version.isEmpty() ? VersionResolver::defaultGameVersion() : choice.version,
            choice.loader};
}

QString playedGameVersion(const Instances::Info &instance, const QString &resolvedMainVersion,
                          const QString &setVersion)
{
    if (!instance.isMain)
        return instance.mcVersion;
    if (!resolvedMainVersion.isEmpty())
        return resolvedMainVersion;
    return setVersion.isEmpty() ? VersionResolver::defaultGameVersion() : setVersion;
}

void readMainInstanceVersions(
    const HalvoranModSync *modSync, QObject *context,
    std::function<void(const QString &gameVersion, const QString &loaderVersion)> done)
{
    Instances::Info main;
    Instances::find(Instances::mainId(), &main);
    const QString appSetDir = modSync ? modSync->appSetDir() : QString();
    const QString dataDir = modSync ? modSync->dataDir() : QString();
    // The worker gets copies of the strings, so it does not touch modSync, which belongs to the
    // calling thread.
    runOnPool<MainInstanceVersions>(
        context,
        [loaderOverride = main.fabricLoaderOverride, appSetDir, dataDir] {
            return chooseMainInstanceVersions(loaderOverride, appSetDir, dataDir);
        },
        [done = std::move(done)](const MainInstanceVersions &versions) {
            done(versions.gameVersion, versions.loaderVersion);
        });
}
