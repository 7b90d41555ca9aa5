#pragma once

#include "core/InstanceRecord.h"

#include <QString>

// Which instances the settings page's game version card may change; what its boxes offer is
// the options dialog's rule (PlatformChoices). Any thread.
namespace SettingsVersionChoice {

// The main instance (its loader only), or an instance whose loader is exactly "fabric" or
// "vanilla"; others were made by tools whose loaders this launcher does not write.
bool isChangeable(const Instances::Info &instance);

} // namespace SettingsVersionChoice
