#pragma once

#include "core/InstanceRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

// What downloads and moves across disks of runs that ended left half written, taken away at the
// next start: the launcher's own part files (PartFiles) that nothing has written to for a
// minute, directly in each instance's content folders, anywhere below its own folders that
// moves copy into (the trash, the jars the mod set took out of mods/, the managed mods) and
// anywhere below the game downloads' folders (libraries, assets, versions, runtime). A player's
// own "*.part" files are never taken, and nothing in or below the previous launcher's folder is
// touched, whichever link leads there: the launcher only reads there. Nothing is taken through a
// link either: not in a game downloads' folder that is a link, nor in a folder reached through
// one from its instance's folder (that folder itself included). A link of a part file's name is
// left as it is. Free function; any thread.
namespace DownloadLeftovers {

// Blocks while it reads whole folder trees: run it on a worker.
void remove(const QList<Instances::Info> &instances, const QStringList &gameDownloadFolders,
            const QString &legacyDir);

} // namespace DownloadLeftovers
