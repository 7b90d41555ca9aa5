#pragma once

#include "core/InstanceRecord.h"
#include "ui/logic/InstanceOptionsInfo.h"
#include "ui/logic/PlatformChoices.h"
#include "ui/window/pages/InstanceOptionsActions.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The Platform tab of the instance options: what the instance runs, and the changes made at
// once (no Save): another game version and loader for an own instance, another Fabric loader
// for the main instance (an override), Repair (the game version's installed files go) and Reset
// (back to the default loader). The version lists are fetched once per dialog when first
// needed; replies that come after the dialog closed, or for a game version no longer chosen,
// change nothing. GUI thread.
class OptionsPlatformTab : public QWidget
{
public:
    OptionsPlatformTab(const Instances::Info &instance, const InstanceFacts &facts,
                       InstanceOptionsActions actions, QWidget *parent);

private:
    QFrame *buildInfoCard();
    QFrame *buildLockCard();
    QFrame *buildChangeCard();
    bool supported() const;
    bool resetAllowed() const;
    void showChangeCard(bool show);

    void changeVersion();
    void requestLists();
    void listsArrived();
    void fillGameVersions();
    void fillLoaders();
    void loadersArrived(const QString &gameVersion, bool ok,
                        const QList<VersionLists::FabricVersion> &loaders);
    QString chosenPlatform() const;
    void apply();
    void repair();
    void reset();
    // The loader's labels and Reset after Apply or Reset changed the current loader.
    void showCurrentLoader();

    Instances::Info m_instance;
    InstanceFacts m_current;  // rewritten by Apply and Reset
    QString m_loaderOverride; // the main instance's chosen loader; empty: the mod set's
    InstanceOptionsActions m_actions;
    QList<VersionLists::GameVersion> m_manifest;
    QList<VersionLists::FabricVersion> m_fabricGames;
    bool m_listsRequested = false;
    bool m_repairArmed = false;

    QFrame *m_infoCard = nullptr;
    QLabel *m_platformValue = nullptr;
    QLabel *m_gameVersionValue = nullptr;
    QLabel *m_loaderValue = nullptr;
    QPushButton *m_changeButton = nullptr;
    QPushButton *m_repairButton = nullptr;
    QPushButton *m_resetButton = nullptr;
    QFrame *m_changeCard = nullptr;
    QComboBox *m_platformBox = nullptr;
    QComboBox *m_gameVersionBox = nullptr;
    QCheckBox *m_snapshots = nullptr;
    QWidget *m_loaderRow = nullptr;
    QComboBox *m_loaderBox = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_applyButton = nullptr;
};
