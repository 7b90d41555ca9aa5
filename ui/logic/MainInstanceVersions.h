#pragma once

#include <QString>

#include <functional>

class HalvoranModSync;
class QObject;

// The game and Fabric loader versions the main instance plays, as a Play would choose them: the
// active mod set's (its loader override first), else the resolver's default game version with
// the newest loader (an empty loader version). Choosing the set checks its jars' digests, so the
// choice runs on the thread pool and done comes later on context's thread, never when context
// has gone. modSync may be null (no set). GUI thread.
void readMainInstanceVersions(
    const HalvoranModSync *modSync, QObject *context,
    std::function<void(const QString &gameVersion, const QString &loaderVersion)> done);
