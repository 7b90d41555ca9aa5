#include "content/DownloadLeftovers.h"

#include "content/ContentFolders.h"
#include "content/ContentKinds.h"
#include "content/ContentTrash.h"
#include "core/FileTree.h"
#include "core/PartFiles.h"
#include "mods/ModPrepPass.h"
#include "mods/ModPrepResult.h"

#include <QFileInfo>

namespace {

// The launcher's own folders of an instance that a move across disks copies into: the trash,
// the jars the mod set took out of mods/ and the managed mods. None for an instance still in
// the previous launcher's folder, where nothing is moved.
QStringList moveFolders(const Instances::Info &instance)
{
    if (instance.pending || instance.gameDir.isEmpty())
        return {};
    const QString mods = contentFolder(instance, ContentKind::mods);
    return {trashFolder(instance.gameDir), FileTree::absoluteCleanPath(removedModsDir(mods)),
            managedModsDir(mods)};
}

} // namespace

namespace DownloadLeftovers {

void remove(const QList<Instances::Info> &instances, const QStringList &gameDownloadFolders,
            const QString &legacyDir)
{
    const QString legacy = QFileInfo(legacyDir).canonicalFilePath();
    const auto removeIn = [&legacy](const QString &folder, PartFiles::Reach reach) {
        // Links resolved: a content folder may be a link into the previous launcher's folder.
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (!real.isEmpty() && !FileTree::isWithin(real, legacy))
            PartFiles::removeAbandoned(folder, reach);
    };
    for (const Instances::Info &instance : instances) {
        // A link on the way from the instance's folder leads to a place the player chose.
        for (const QString &folder : downloadFolders(instance)) {
            if (!FileTree::reachedThroughLink(folder, instance.folder))
                removeIn(folder, PartFiles::Reach::folderOnly);
        }
        for (const QString &folder : moveFolders(instance)) {
            if (!FileTree::reachedThroughLink(folder, instance.folder))
                removeIn(folder, PartFiles::Reach::subfolders);
        }
    }
    for (const QString &folder : gameDownloadFolders)
        removeIn(folder, PartFiles::Reach::subfolders);
}

} // namespace DownloadLeftovers
