#pragma once

#include "ui/logic/InstanceLaunchSettings.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QWidget;

class ToggleSwitch;

// The Startup, Network and Properties tabs of the instance options: the controls of an
// instance's launch settings, which Save reads and "Reset launch settings" sets back. The
// controls are children of the dialog and live as long as it does. GUI thread.
class LaunchSettingsTabs
{
public:
    LaunchSettingsTabs(const LaunchSettingsForm &form, QWidget *dialog);

    QWidget *buildStartupPage(QWidget *parent);
    QWidget *buildNetworkPage(QWidget *parent);
    QWidget *buildPropertiesPage(QWidget *parent);

    LaunchSettingsForm form() const;
    // The switches move without sliding.
    void setForm(const LaunchSettingsForm &form);

private:
    // A value box is enabled exactly while its override is on.
    void applyEnableRule();

    QCheckBox *m_customMemory;
    QSpinBox *m_minMemory;
    QSpinBox *m_maxMemory;
    QLineEdit *m_javaArguments;
    ToggleSwitch *m_joinServer;
    QLineEdit *m_serverAddress;
    ToggleSwitch *m_customWindow;
    QSpinBox *m_width;
    QSpinBox *m_height;
    ToggleSwitch *m_fullscreen;
};
