#include "ui/logic/SettingsVersionChoice.h"

#include "ui/logic/WindowText.h"

using namespace Qt::StringLiterals;

namespace SettingsVersionChoice {

bool isChangeable(const Instances::Info &instance)
{
    return instance.isMain || instance.loader == "fabric"_L1 || instance.loader == "vanilla"_L1;
}

QStringList offeredGameVersions(const QString &platform,
                                const QList<VersionLists::GameVersion> &manifest,
                                const QList<VersionLists::FabricVersion> &fabricGames,
                                bool showSnapshots, const QString &ownVersion)
{
    QStringList offered;
    if (platform == "fabric"_L1) {
        for (const VersionLists::FabricVersion &game : fabricGames) {
            if (showSnapshots || game.stable || game.version == ownVersion)
                offered.append(game.version);
        }
        return offered;
    }
    for (const VersionLists::GameVersion &game : manifest) {
        if (game.isRelease() || (showSnapshots && game.isSnapshot()) || game.id == ownVersion)
            offered.append(game.id);
    }
    return offered;
}

QList<LoaderItem> loaderItems(const QList<VersionLists::FabricVersion> &loaders, bool mainInstance)
{
    QList<LoaderItem> items{
        {mainInstance ? windowText("Halvoran default") : windowText("Latest (recommended)"), {}}};
    for (const VersionLists::FabricVersion &loader : loaders)
        items.append(
            {loader.stable ? windowText("%1 (latest)").arg(loader.version) : loader.version,
             loader.version});
    return items;
}

int preselectedLoader(const QList<LoaderItem> &items, const QString &requestedGameVersion,
                      const QString &ownGameVersion, const QString &ownLoaderVersion)
{
    int chosen = 0;
    if (requestedGameVersion != ownGameVersion)
        return chosen;
    for (int i = 1; i < items.size(); ++i) {
        if (items.at(i).version == ownLoaderVersion)
            chosen = i;
    }
    return chosen;
}

} // namespace SettingsVersionChoice
