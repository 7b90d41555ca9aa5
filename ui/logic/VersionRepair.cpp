/*
 * Matches folder names against a game version and deletes the matching folders, counting only
 * those whose removal succeeded.
 */
#include "ui/logic/VersionRepair.h"

#include "core/FileTree.h"

#include <QDir>

using namespace Qt::StringLiterals;

bool isVersionFolderOf(const QString &folderName, const QString &mcVersion)
{
    // Without this, an empty version would match each name that starts with "-fabric-".
    if (mcVersion.isEmpty())
        return false;
    return folderName == mcVersion || folderName.startsWith(mcVersion + u"-fabric-"_s);
}

int removeVersionFolders(const QString &folder, const QString &mcVersion)
{
    int removed = 0;
    const QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        if (isVersionFolderOf(name, mcVersion) && FileTree::removeTree(folder + u'/' + name))
            ++removed;
    }
    return removed;
}
