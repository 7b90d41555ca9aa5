#pragma once

#include <QString>

#include <functional>

class HalvoranModSync;
class QObject;
namespace Instances {
struct Info;
}

// The game and Fabric loader versions the main instance plays, as a Play would choose them.
struct MainInstanceVersions {
    QString gameVersion;   // never empty
    QString loaderVersion; // empty: the newest loader
};

// The active mod set's versions (loaderOverride, when set, before the set's loader), else the
// resolver's default game version with the newest loader. The set is chosen from appSetDir and
// dataDir (none when both are empty) with its jars' digests checked, so this blocks: never on
// the GUI thread. Any thread.
MainInstanceVersions chooseMainInstanceVersions(const QString &loaderOverride,
                                                const QString &appSetDir, const QString &dataDir);

// chooseMainInstanceVersions for the main instance's own override and modSync's folders, run on
// the thread pool; done comes later on context's thread, never when context has gone. modSync
// may be null (no set). GUI thread.
void readMainInstanceVersions(
    const HalvoranModSync *modSync, QObject *context,
    std::function<void(const QString &gameVersion, const QString &loaderVersion)> done);

// The game version an instance plays, the one rule every view shows: an own instance's stored
// version; for the main instance the version its last play resolved, else its mod set's
// (setVersion: empty while the set is still being read), else the resolver's default, so the
// main instance always has one. Any thread.
QString playedGameVersion(const Instances::Info &instance, const QString &resolvedMainVersion,
                          const QString &setVersion);
