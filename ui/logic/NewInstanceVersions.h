#pragma once

#include "game/VersionLists.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The new-instance page's copy of the version lists, kept while the program runs, and what its
// Version step offers from them. The lists come in one chain: the game maker's manifest first,
// then the Fabric game list and the Fabric loader list. A list that is still empty is asked for
// again at the next load, so one passing failure does not leave the Fabric source unfiltered or
// the loader box empty until a restart; a list that arrived is kept.
//
// Owned by the page; GUI thread. The callbacks run from the event loop, never inside load().
class NewInstanceVersions : public QObject
{
public:
    // One row of the version list.
    struct Item {
        QString id;
        bool snapshot = false; // drawn muted
    };
    // What the Version step shows for a source.
    struct Offer {
        QList<Item> versions;
        int current = -1;    // the row to make current; -1 with no rows
        QStringList loaders; // the stable loaders, newest first
        QString status;      // "%1 versions" ("1 version"), and " with Fabric support" for Fabric
    };

    // offline: the fixed test lists stand in for every request (mock mode with
    // HALVORAN_MOCK_OFFLINE).
    NewInstanceVersions(VersionLists::Get get, bool offline, QObject *parent = nullptr);

    // Runs after a chain has brought what it could; the step fills again.
    std::function<void()> onLoaded;
    // Runs when the manifest could not be had, with the status line's text.
    std::function<void(const QString &error)> onFailed;

    // Called on every visit of the Version step. True when the step can be filled now (the lists
    // are there, or the offline lists were put in place); the missing Fabric lists may still be
    // asked for, and onLoaded then runs again. False when the manifest is being asked for.
    bool load();
    bool isLoading() const { return m_loading; }

    // The rows for a source ("fabric" filters by the Fabric game list when it is not empty),
    // with snapshots or without; remembered is the version to keep current, "1.21.11" when
    // empty, else the newest row.
    Offer offer(const QString &source, bool snapshots, const QString &remembered) const;

    // The default game version, current when nothing else was chosen.
    static QString defaultVersion();

private:
    void setOfflineLists();
    // The Fabric lists that are still empty, then onLoaded.
    void loadMissingFabricLists();
    void finishChain();

    VersionLists::Get m_get;
    bool m_offline;
    bool m_loading = false;
    QList<VersionLists::GameVersion> m_gameVersions;
    QList<VersionLists::FabricVersion> m_fabricGames;
    QList<VersionLists::FabricVersion> m_fabricLoaders;
};
