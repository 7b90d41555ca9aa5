#pragma once

#include "core/InstanceEdits.h"

#include <QString>

namespace Instances {
struct Info;
}

// The launch settings an instance's options edit (memory, Java arguments, joining a server,
// window size, fullscreen) as the dialog's controls hold them, and the configuration keys Save
// writes from them. Free functions; any thread.
struct LaunchSettingsForm {
    bool customMemory = false;
    int minMemoryMb = 0;
    int maxMemoryMb = 0;
    QString javaArguments;
    bool joinServer = false;
    QString serverAddress;
    bool customWindow = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
};

// The controls' first state for an instance; the launcher-wide memory fills boxes that the
// instance does not override.
LaunchSettingsForm launchSettingsOf(const Instances::Info &instance, int launcherMinMemoryMb,
                                    int launcherMaxMemoryMb);

// The controls after "Reset launch settings": every override off and cleared, the memory boxes
// at the launcher's values; the window size stays as it was typed.
LaunchSettingsForm resetLaunchSettingsForm(const LaunchSettingsForm &form, int launcherMinMemoryMb,
                                           int launcherMaxMemoryMb);

// The name Save keeps: the trimmed field, or the instance's old name when the field is blank.
QString savedInstanceName(const Instances::Info &instance, const QString &nameField);

// The keys Save writes in one go, in order: name and icon (not for the main instance, whose are
// fixed), then every launch setting, also those whose override is off.
Instances::CfgValues optionsSaveValues(const Instances::Info &instance, const QString &nameField,
                                       const QString &iconKey, const LaunchSettingsForm &form);
