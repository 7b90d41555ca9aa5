/*
 * Makes and locks the folder of one modpack install through OwnedWorkFolder. create() and
 * removeLeftovers() share one prefix, which is how leftovers are found again.
 */
#include "content/PackWorkFolder.h"

#include "content/ContentTrash.h"
#include "core/FileTree.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView folderPrefix(".mrpack-");

} // namespace

std::unique_ptr<PackWorkFolder> PackWorkFolder::create(const QString &instancesDir,
                                                       QString *error)
{
    const QString path = FileTree::firstFreePath(instancesDir + u'/' + folderPrefix + trashStamp());
    // The constructor has no way to report an error, so make() is a separate step; when it fails,
    // the object is dropped.
    auto folder = std::make_unique<PackWorkFolder>(path);
    if (!folder->m_folder.make(error))
        return nullptr;
    return folder;
}

PackWorkFolder::PackWorkFolder(const QString &path)
    : m_folder(path)
{
}

void PackWorkFolder::release()
{
    m_folder.release();
}

void PackWorkFolder::removeLeftovers(const QString &instancesDir)
{
    OwnedWorkFolder::removeUnowned(instancesDir, folderPrefix);
}
