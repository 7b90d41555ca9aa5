#pragma once

#include "core/InstanceRecord.h"
#include "ui/window/pages/InstanceOptionsActions.h"

#include <QWidget>

#include <functional>

class QPushButton;

// The Preferences tab of the instance options: the instance's folders and "Reset launch
// settings", which is written at once (two clicks: the first arms it). GUI thread.
class OptionsPreferencesTab : public QWidget
{
public:
    // resetControls runs after a reset was written, to show the defaults in the other tabs.
    OptionsPreferencesTab(const Instances::Info &instance, InstanceOptionsActions actions,
                          std::function<void()> resetControls, QWidget *parent);

private:
    void resetLaunchSettings();

    Instances::Info m_instance;
    InstanceOptionsActions m_actions;
    std::function<void()> m_resetControls;
    QPushButton *m_resetButton;
    bool m_resetArmed = false;
};
