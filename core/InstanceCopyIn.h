#pragma once

#include "core/InstanceRecord.h"

#include <QString>

#include <functional>

class QObject;

// Copies a pending instance out of the previous launcher's folder into the data folder's
// "instances" folder, which the old folder is only read for. The copy is assembled under a
// dot-name and moved into place with one rename, so the listing sees a complete instance or
// none. One pending instance is copied at most once at a time across all threads.
namespace Instances {

// Copies the pending record's old folder to its planned folder (or that name with "-2", "-3",
// ... when taken). True with the copy's record in out; false with a user-facing reason in error
// and nothing left behind. Blocks; safe on any thread.
bool copyIn(const Info &pending, Info *out = nullptr, QString *error = nullptr);

// Called once on the context's thread when a background copy ends: the success flag, the
// copy's record on success, the reason on failure.
using CopyInDone = std::function<void(bool ok, const Info &copy, const QString &error)>;

// The folder a running copy will move its instance to, which creating an instance must not
// take meanwhile. Any thread.
bool isCopyTarget(const QString &folder);

// The prefix of a copy's work folder beside its target; one whose copy ended with its process
// is removed at the next start (removeLeftovers).
inline constexpr QLatin1StringView copyWorkPrefix(".importing-");

// Runs copyIn on a worker thread of its own and reports through done on context's thread;
// done is not called when context is destroyed first.
void copyInBackground(const Info &pending, QObject *context, CopyInDone done);

} // namespace Instances
