/*
 * Translates between content kinds, Modrinth project types and loader names by fixed comparisons,
 * without state. The two kind functions undo each other for the four kinds: shaders gives
 * "shader", which gives shaders again.
 */
#include "content/ContentKinds.h"

using namespace Qt::StringLiterals;

QString projectTypeForKind(int kind)
{
    switch (kind) {
    case ContentKind::mods:
        return u"mod"_s;
    case ContentKind::resourcePacks:
        return u"resourcepack"_s;
    case ContentKind::shaders:
        return u"shader"_s;
    default:
        return u"datapack"_s;
    }
}

int kindForProjectType(const QString &projectType)
{
    if (projectType == "mod"_L1)
        return ContentKind::mods;
    if (projectType == "resourcepack"_L1)
        return ContentKind::resourcePacks;
    if (projectType == "shader"_L1)
        return ContentKind::shaders;
    return ContentKind::dataPacks;
}

QStringList loadersFor(const QString &projectType)
{
    // A modpack shares the loader of mods here, although it has no kind of its own:
    // kindForProjectType() answers data packs for it.
    if (projectType == "mod"_L1 || projectType == "modpack"_L1)
        return {u"fabric"_s};
    if (projectType == "shader"_L1)
        return {u"iris"_s, u"optifine"_s, u"canvas"_s, u"vanilla"_s};
    if (projectType == "datapack"_L1)
        return {u"datapack"_s};
    return {u"minecraft"_s};
}
