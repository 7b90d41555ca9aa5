/*
 * Filters the version lists into picker rows, keeping list order. The platform decides which list
 * supplies the game versions: "fabric" reads the Fabric list, anything else the manifest. A
 * current version missing from its list is not added.
 */
#include "ui/logic/PlatformChoices.h"

#include "ui/logic/WindowText.h"

using namespace Qt::StringLiterals;

QStringList gameVersionChoices(const QString &platform,
                               const QList<VersionLists::GameVersion> &manifest,
                               const QList<VersionLists::FabricVersion> &fabricGames,
                               bool snapshots, const QString &currentVersion)
{
    QStringList choices;
    if (platform == "fabric"_L1) {
        for (const VersionLists::FabricVersion &game : fabricGames) {
            if (game.stable || snapshots || game.version == currentVersion)
                choices.append(game.version);
        }
        return choices;
    }
    for (const VersionLists::GameVersion &version : manifest) {
        if (version.isRelease() || (snapshots && version.isSnapshot())
            || version.id == currentVersion)
            choices.append(version.id);
    }
    return choices;
}

LoaderChoices loaderChoices(const QList<VersionLists::FabricVersion> &loaders, bool isMain,
                            bool ownGameVersion, const QString &currentLoaderVersion)
{
    LoaderChoices choices;
    const char *defaultText = isMain ? "Halvoran default" : "Latest (recommended)";
    choices.entries.append({windowText(defaultText), QString()});
    for (const VersionLists::FabricVersion &loader : loaders) {
        const QString text =
            loader.stable ? windowText("%1 (latest)").arg(loader.version) : loader.version;
        choices.entries.append({text, loader.version});
        // The default entry holds index 0, so the first loader is index 1. With no match, or an
        // empty current version, selected stays 0 and the default entry is chosen.
        if (ownGameVersion && !currentLoaderVersion.isEmpty()
            && loader.version == currentLoaderVersion)
            choices.selected = choices.entries.size() - 1;
    }
    return choices;
}
