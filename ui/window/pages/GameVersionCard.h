#pragma once

#include "core/InstanceRecord.h"
#include "game/VersionLists.h"
#include "ui/logic/PlatformChange.h"
#include "ui/window/pages/SettingsCard.h"

#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class VersionPicker;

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

// The settings page's Game version card: pick an instance, then change its versions with the
// version picker (for the main instance only its loader). The picker's lists are asked for when
// an instance is first shown, and again at the next showing after both failed. Apply follows
// PlatformChange, refused while the instance's game runs. GUI thread.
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
    VersionPicker *picker() const { return m_picker; }
    QLabel *lockNote() const { return m_lockNote; }
    QLabel *statusLine() const { return m_status; }
    QPushButton *applyButton() const { return m_apply; }

private:
    PlatformChange::Subject subject() const;
    // Apply and the status line for the instance shown, its game running or not.
    void showEditability();
    // The main instance's loader version, read afresh for the instance shown.
    void readMainLoaderVersion();

    GameVersionCardServices m_services;
    QComboBox *m_instanceBox = nullptr;
    QLabel *m_lockNote = nullptr;
    VersionPicker *m_picker = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_apply = nullptr;

    QString m_instanceId; // the instance shown
    // Numbers the main loader reads, so only the latest one lands.
    quint64 m_mainRead = 0;
};
