/*
 * Maps an instance and a content kind to a path: the game folder is chosen first, then a fixed
 * sub-folder name is appended.
 */
#include "ui/logic/InstanceContentDir.h"

#include "core/LegacyFolder.h"

using namespace Qt::StringLiterals;

QString contentDir(const Instances::Info &instance, ContentKind kind)
{
    const QString base =
        instance.pending ? LegacyImport::gameFolderOf(instance.source) : instance.gameDir;
    // Without this check an empty base would give "/mods".
    if (base.isEmpty())
        return {};
    switch (kind) {
    case ContentKind::Mods:
        return base + u"/mods"_s;
    case ContentKind::ResourcePacks:
        return base + u"/resourcepacks"_s;
    case ContentKind::Shaders:
        return base + u"/shaderpacks"_s;
    case ContentKind::DataPacks:
        break;
    }
    return base + u"/saves"_s;
}
