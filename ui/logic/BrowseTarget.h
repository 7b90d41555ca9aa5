#pragma once

#include "core/InstanceRecord.h"

#include <QString>

// The instance the browse page installs into: the chosen one when it is listed and already in
// the launcher's own folder, else the selected one. The chosen id is kept either way, so the
// choice comes back when its instance does. Reads the instance store; GUI thread.
Instances::Info browseTargetFor(const QString &targetId, const Instances::Info &current);
