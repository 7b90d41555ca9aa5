#pragma once

#include "game/VersionLists.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the version picker offers from the version lists: the game versions for a platform and
// the Fabric loader entries for one game version. Free functions; any thread.

// The game versions to offer, in list order: for "fabric" the Fabric game list's stable
// versions (every one with snapshots), for "vanilla" the manifest's releases (and snapshots with
// snapshots). The instance's own version is always offered when a list holds it.
QStringList gameVersionChoices(const QString &platform,
                               const QList<VersionLists::GameVersion> &manifest,
                               const QList<VersionLists::FabricVersion> &fabricGames,
                               bool snapshots, const QString &currentVersion);

struct LoaderEntry {
    QString text;
    QString version; // empty for the default entry
};

struct LoaderChoices {
    QList<LoaderEntry> entries; // the default entry first
    qsizetype selected = 0;
};

// The Fabric version box for one game version's loaders (newest first): the default entry
// ("Halvoran default" for the main instance, "Latest (recommended)" for others), then each
// loader, stable ones marked " (latest)". The instance's own loader is preselected only while
// its own game version is the one listed (ownGameVersion); otherwise the default entry is.
LoaderChoices loaderChoices(const QList<VersionLists::FabricVersion> &loaders, bool isMain,
                            bool ownGameVersion, const QString &currentLoaderVersion);
