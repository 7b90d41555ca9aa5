#include "content/ContentFolders.h"

#include "content/ContentKinds.h"
#include "core/LegacyFolder.h"

using namespace Qt::StringLiterals;

QString contentGameFolder(const Instances::Info &instance)
{
    return instance.pending ? LegacyImport::gameFolderOf(instance.source) : instance.gameDir;
}

QString contentFolder(const Instances::Info &instance, int kind)
{
    const QString base = contentGameFolder(instance);
    if (base.isEmpty())
        return {};
    switch (kind) {
    case ContentKind::mods:
        return base + u"/mods"_s;
    case ContentKind::resourcePacks:
        return base + u"/resourcepacks"_s;
    case ContentKind::shaders:
        return base + u"/shaderpacks"_s;
    default:
        return base + u"/saves"_s;
    }
}
