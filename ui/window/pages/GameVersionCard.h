#pragma once

#include "core/InstanceRecord.h"
#include "game/VersionLists.h"
#include "ui/window/pages/SettingsCard.h"

#include <QList>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// What the game version card needs from the window.
struct GameVersionCardServices {
    VersionLists::Get get; // the window's GET
    std::function<bool(const QString &instanceId)> isRunning;
    // The game version an instance plays, as the window's other views show it.
    std::function<QString(const Instances::Info &instance)> gameVersion;
    // The main instance's loader version as a Play would choose it (its loader override, else
    // the mod set's); reads the mod set off the GUI thread and answers later, unless context
    // has gone.
    std::function<void(QObject *context, std::function<void(const QString &loaderVersion)>)>
        readMainLoaderVersion;
    // After a successful write of the instance's versions.
    std::function<void(const QString &instanceId)> applied;
    std::function<void(const QString &text)> toast;
};

// The settings page's Game version card: pick an instance, then its platform (Fabric or plain),
// game version and Fabric loader, or for the main instance only its loader. The manifest and
// Fabric's game list are fetched once per card, in parallel; the loader list of the chosen game
// version on each choice, a reply for an earlier choice being dropped. Boxes are refilled with
// their signals blocked and react only to the player's choices. Apply writes through the
// instance store, refused while the instance's game runs. GUI thread.
class GameVersionCard : public SettingsCard
{
public:
    GameVersionCard(GameVersionCardServices services, QWidget *parent);

    // Refills the instance box and shows the instance last chosen on the card while it exists,
    // else the main instance.
    void syncInstances();
    // Shows the instance of that id, when it is listed and not pending.
    void showInstance(const QString &id);
    void apply();

    QComboBox *instanceBox() const { return m_instanceBox; }
    QComboBox *platformBox() const { return m_platformBox; }
    QComboBox *versionBox() const { return m_versionBox; }
    QComboBox *loaderBox() const { return m_loaderBox; }
    QCheckBox *snapshots() const { return m_snapshots; }
    QLabel *lockNote() const { return m_lockNote; }
    QLabel *statusLine() const { return m_status; }
    QPushButton *applyButton() const { return m_apply; }
    bool listsLoaded() const { return m_lists == Lists::Loaded; }

private:
    enum class Lists { NotLoaded, Loading, Loaded };

    void loadLists();
    // One of the two list replies is in.
    void listArrived();
    void fillVersions();
    void fillLoaders();
    bool isEditable() const;
    void showEditability();
    void showLoaderRow();
    // The main instance's loader version, read afresh for the instance shown.
    void readMainLoaderVersion();

    GameVersionCardServices m_services;
    QComboBox *m_instanceBox = nullptr;
    QLabel *m_lockNote = nullptr;
    QComboBox *m_platformBox = nullptr;
    QComboBox *m_versionBox = nullptr;
    QCheckBox *m_snapshots = nullptr;
    QWidget *m_loaderRow = nullptr;
    QComboBox *m_loaderBox = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_apply = nullptr;

    QList<VersionLists::GameVersion> m_manifest;
    QList<VersionLists::FabricVersion> m_fabricGames;
    Lists m_lists = Lists::NotLoaded;
    int m_pendingLists = 0;
    // The instance shown and its versions as the card treats them.
    QString m_instanceId;
    bool m_isMain = false;
    bool m_changeable = false;
    QString m_gameVersion;
    QString m_loader;
    QString m_loaderVersion;
    // Number the main loader reads and the loader requests, so only the latest one lands.
    quint64 m_mainRead = 0;
    quint64 m_loaderRequest = 0;
};
