#pragma once

#include "core/InstanceRecord.h"

#include <QString>

// Creation of own instances. The new folder is assembled under a dot-name (never listed) and
// moved into place with one rename, so the listing sees a complete instance or none.
// GUI thread; errors are user-facing texts.
namespace Instances {

// Makes a new own instance from the request: its id is derived from the name and made unique.
// True with the new record in out; false with the reason in error and no new instance on disk.
bool create(const NewInstance &request, Info *out = nullptr, QString *error = nullptr);

// The checks create() makes before it writes anything: a name, and a platform the launcher runs.
bool checkNew(const NewInstance &request, QString *error = nullptr);

// Makes a new own instance of preparedFolder, a folder in instancesDir() that the caller filled
// (its game folder "minecraft" and nothing of the instance's own files): writes those files into
// it and renames it into place, so the listing never sees it half made. On failure the folder
// stays where it was, the caller's to remove.
bool createFrom(const QString &preparedFolder, const NewInstance &request, Info *out = nullptr,
                QString *error = nullptr);

// Writes "instance.cfg" (holding name), "mmc-pack.json" and the marker of a new instance into
// an existing folder; false with the reason in error at the first write that fails.
bool writeNewInstanceFiles(const QString &folder, const NewInstance &request, const QString &name,
                           QString *error);

} // namespace Instances
