#pragma once

#include "core/InstanceRecord.h"
#include "game/VersionLists.h"

#include <QList>
#include <QString>
#include <QStringList>

// The rules of the settings page's game version card: which instances it may change, which game
// versions and loader versions its boxes offer, and which one they start on. Plain functions;
// any thread.
namespace SettingsVersionChoice {

// The main instance (its loader only), or an instance whose loader is exactly "fabric" or
// "vanilla"; others were made by tools whose loaders this launcher does not write.
bool isChangeable(const Instances::Info &instance);

// The game versions offered for platform ("fabric" or another), in list order. Fabric: every
// game version Fabric lists with snapshots shown, else its stable ones; others: the manifest's
// releases, and its snapshots when shown. The instance's own version is always offered.
QStringList offeredGameVersions(const QString &platform,
                                const QList<VersionLists::GameVersion> &manifest,
                                const QList<VersionLists::FabricVersion> &fabricGames,
                                bool showSnapshots, const QString &ownVersion);

struct LoaderItem {
    QString text;
    QString version; // empty for the default entry
};

// The loader box for one game version: the default entry ("Halvoran default" for the main
// instance, "Latest (recommended)" for others), then each loader, a stable one marked
// "(latest)".
QList<LoaderItem> loaderItems(const QList<VersionLists::FabricVersion> &loaders, bool mainInstance);

// The item to start on: the instance's own loader version when the list is of its own game
// version (the last such item), else the default entry.
int preselectedLoader(const QList<LoaderItem> &items, const QString &requestedGameVersion,
                      const QString &ownGameVersion, const QString &ownLoaderVersion);

} // namespace SettingsVersionChoice
