#include "content/DownloadLeftovers.h"

#include "content/ContentFolders.h"
#include "core/FileTree.h"
#include "core/PartFiles.h"

#include <QFileInfo>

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
        for (const QString &folder : downloadFolders(instance)) {
            // A link on the way from the instance's folder leads to a place the player chose.
            if (!FileTree::reachedThroughLink(folder, instance.folder))
                removeIn(folder, PartFiles::Reach::folderOnly);
        }
    }
    for (const QString &folder : gameDownloadFolders)
        removeIn(folder, PartFiles::Reach::subfolders);
}

} // namespace DownloadLeftovers
