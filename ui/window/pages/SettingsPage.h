#pragma once

#include "core/InstanceRecord.h"
#include "ui/window/pages/GameVersionCard.h"

#include <QWidget>

#include <functional>

class MemoryCard;
class QLabel;
class QPushButton;
struct Account;

class ToggleSwitch;

// What the settings page asks the window to do.
struct SettingsPageActions {
    std::function<void()> checkForUpdates;
    std::function<void(const QString &key)> showPage;
    std::function<void()> redownloadGame; // of the selected instance
    std::function<void()> resetInstance;  // the selected instance's game folder
    std::function<void()> deleteInstance; // the selected instance
    std::function<void(const QString &text)> toast;
    std::function<QString()> selectedGameDir; // created
};

// The settings page: the launcher-wide preferences of "settings.json" (memory, the updates and
// console switches), an instance's game version and loader, and the tools for the selected instance
// (its folders, Repair, the danger zone) in one scrolling column of cards. It keeps its widgets to
// itself and acts only through the actions it was given. A failed settings write shows in the
// caption at the foot and as a toast. Built when first shown. GUI thread.
class SettingsPage : public QWidget
{
public:
    // totalRamMb: the machine's physical memory, 0 or less when unknown.
    SettingsPage(SettingsPageActions actions, GameVersionCardServices versionServices,
                 qint64 totalRamMb, QWidget *parent);

    // The instance the repair and delete tools act on, and whether the delete is offered.
    void showSelectedInstance(const Instances::Info &selected);
    void showAccount(const Account &account);
    // Writes the changes that wait for a pause now (the window is closing).
    void savePendingChanges();

    MemoryCard *memoryCard() const { return m_memory; }
    GameVersionCard *versionCard() const { return m_versionCard; }
    ToggleSwitch *updatesToggle() const { return m_updatesToggle; }
    ToggleSwitch *consoleToggle() const { return m_consoleToggle; }
    QLabel *deleteInstanceInfo() const { return m_deleteInfo; }
    QPushButton *deleteInstanceButton() const { return m_deleteButton; }
    QLabel *statusCaption() const { return m_status; }

private:
    QWidget *buildUpdatesCard(QWidget *parent);
    QWidget *buildConsoleCard(QWidget *parent);
    QWidget *buildFoldersCard(QWidget *parent);
    QWidget *buildAccountCard(QWidget *parent);
    QWidget *buildRepairCard(QWidget *parent);
    QWidget *buildDangerZone(QWidget *parent);
    // A switch set from the stored flag without a slide or a signal, saving each toggle.
    ToggleSwitch *makeSettingSwitch(QWidget *parent, bool stored,
                                           std::function<bool(bool on, QString *error)> store);
    // The caption after a save: savedText on success (an empty one keeps the caption unless it
    // shows a failure), the store's reason, also as a toast, on failure.
    void showSaved(bool ok, const QString &savedText, const QString &error);

    SettingsPageActions m_actions;
    MemoryCard *m_memory = nullptr;
    GameVersionCard *m_versionCard = nullptr;
    ToggleSwitch *m_updatesToggle = nullptr;
    ToggleSwitch *m_consoleToggle = nullptr;
    QLabel *m_gameFolderPath = nullptr;
    QLabel *m_logsPath = nullptr;
    QLabel *m_accountLine = nullptr;
    QLabel *m_repairTarget = nullptr;
    QLabel *m_deleteInfo = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QLabel *m_status = nullptr;
    bool m_showsFailure = false;
};
