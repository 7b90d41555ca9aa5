/*
 * Builds content paths by appending fixed names to the game folder. downloadFolders() rests on
 * contentFolder(), which rests on contentGameFolder(), so an empty base passes up as an empty
 * path. downloadFolders() also checks the disk and returns only folders that are there.
 */
#include "content/ContentFolders.h"

#include "content/ContentKinds.h"
#include "core/LegacyFolder.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString contentGameFolder(const Instances::Info &instance)
{
    return instance.pending ? LegacyImport::gameFolderOf(instance.source) : instance.gameDir;
}

QString contentFolder(const Instances::Info &instance, int kind)
{
    const QString base = contentGameFolder(instance);
    // Appending to an empty base would give "/mods", an absolute path at the root.
    if (base.isEmpty())
        return {};
    switch (kind) {
    case ContentKind::mods:
        return base + u"/mods"_s;
    case ContentKind::resourcePacks:
        return base + u"/resourcepacks"_s;
    case ContentKind::shaders:
        return base + u"/shaderpacks"_s;
    // Data packs end here, and so does a number outside the four kinds.
    default:
        return base + u"/saves"_s;
    }
}

QStringList downloadFolders(const Instances::Info &instance)
{
    if (instance.pending)
        return {};
    QStringList folders;
    for (const int kind : {ContentKind::mods, ContentKind::resourcePacks, ContentKind::shaders}) {
        if (const QString folder = contentFolder(instance, kind); QFileInfo(folder).isDir())
            folders.append(folder);
    }
    const QString saves = contentFolder(instance, ContentKind::dataPacks);
    // QDir reads an empty path as the current directory, whose subfolders would then pass for
    // worlds.
    if (saves.isEmpty())
        return folders;
    // NoSymLinks drops a world that is itself a link, so no download is led through it to another
    // place.
    for (const QFileInfo &world :
         QDir(saves).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (const QString folder = world.filePath() + u"/datapacks"_s; QFileInfo(folder).isDir())
            folders.append(folder);
    }
    return folders;
}
