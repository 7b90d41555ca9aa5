/*
 * Decides from the main flag or the loader's exact, case-sensitive name whether an instance may be
 * changed.
 */
#include "ui/logic/SettingsVersionChoice.h"

using namespace Qt::StringLiterals;

namespace SettingsVersionChoice {

bool isChangeable(const Instances::Info &instance)
{
    return instance.isMain || instance.loader == "fabric"_L1 || instance.loader == "vanilla"_L1;
}

} // namespace SettingsVersionChoice
