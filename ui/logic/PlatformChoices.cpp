#include "ui/logic/PlatformChoices.h"

#include "ui/logic/WindowText.h"

using namespace Qt::StringLiterals;

QStringList gameVersionChoices(const QString &platform, const QList<ManifestVersion> &manifest,
                               const QList<FabricVersion> &fabricGames, bool snapshots,
                               const QString &currentVersion)
{
    QStringList choices;
    if (platform == "fabric"_L1) {
        for (const FabricVersion &game : fabricGames) {
            if (game.stable || snapshots || game.version == currentVersion)
                choices.append(game.version);
        }
        return choices;
    }
    for (const ManifestVersion &version : manifest) {
        if (version.type == "release"_L1 || (snapshots && version.type == "snapshot"_L1)
            || version.id == currentVersion)
            choices.append(version.id);
    }
    return choices;
}

LoaderChoices loaderChoices(const QList<FabricVersion> &loaders, bool isMain, bool ownGameVersion,
                            const QString &currentLoaderVersion)
{
    LoaderChoices choices;
    const char *defaultText = isMain ? "Halvoran default" : "Latest (recommended)";
    choices.entries.append({windowText(defaultText), QString()});
    for (const FabricVersion &loader : loaders) {
        const QString text = loader.stable
                                 ? windowText("%1 (latest)")
                                       .arg(loader.version)
                                 : loader.version;
        choices.entries.append({text, loader.version});
        if (ownGameVersion && !currentLoaderVersion.isEmpty() && loader.version == currentLoaderVersion)
            choices.selected = choices.entries.size() - 1;
    }
    return choices;
}
