#pragma once

#include "core/InstanceRecord.h"
#include "ui/logic/InstanceOptionsInfo.h"
#include "ui/logic/PlatformChange.h"
#include "ui/window/pages/InstanceOptionsActions.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class VersionPicker;

// The Platform tab of the instance options: what the instance runs, and the changes made at
// once (no Save): another game version and loader for an own instance, another Fabric loader
// for the main instance (an override), Repair (the game version's installed files go) and Reset
// (back to the default loader). The change card is the version picker, starting on the
// instance's current versions each time it opens; its lists are fetched once per dialog when
// first needed. Apply follows PlatformChange. GUI thread.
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
    PlatformChange::Subject subject() const;
    void apply();
    void repair();
    void reset();
    // The loader's labels and Reset after Apply or Reset changed the current loader.
    void showCurrentLoader();

    Instances::Info m_instance;
    InstanceFacts m_current;  // rewritten by Apply and Reset
    QString m_loaderOverride; // the main instance's chosen loader; empty: the mod set's
    InstanceOptionsActions m_actions;
    bool m_repairArmed = false;

    QFrame *m_infoCard = nullptr;
    QLabel *m_platformValue = nullptr;
    QLabel *m_gameVersionValue = nullptr;
    QLabel *m_loaderValue = nullptr;
    QPushButton *m_changeButton = nullptr;
    QPushButton *m_repairButton = nullptr;
    QPushButton *m_resetButton = nullptr;
    QFrame *m_changeCard = nullptr;
    VersionPicker *m_picker = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_applyButton = nullptr;
};
