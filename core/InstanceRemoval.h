#pragma once

#include "core/InstanceRecord.h"

#include <QString>

// Deletion of own instances. The folder is first renamed to a dot-name, so a half-deleted
// instance is never listed. GUI thread; errors are user-facing texts. Callers confirm with
// the player and refuse running instances themselves.
namespace Instances {

// Deletes the record's folder when it is an own instance directly in the "instances" folder.
// Links inside it are removed as links; what they point to stays. True when the folder is
// gone, also when it was gone before.
bool remove(const Info &record, QString *error = nullptr);

} // namespace Instances
