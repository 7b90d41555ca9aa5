#include "mods/ModPreparation.h"

#include "mods/ModPlacement.h"
#include "mods/ModPrepPass.h"
#include "mods/ModsReconciliation.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Jars in the managed folder whose mod the set no longer manages go back to the player's mods
// folder, under a numbered name when that one is taken by other bytes.
void moveBackUnmanaged(const QString &managedDir, const QDir &mods, const ModsManifest &set,
                       ModPrepPass &pass, ModPrepResult &result)
{
    const QDir managed(managedDir);
    if (!managed.exists())
        return;
    const QStringList names = pass.files(managedDir);
    for (const QString &name : names) {
        if (!isModJarName(name))
            continue;
        const QString jar = managed.filePath(name);
        const FabricModInfo info = pass.modInfo(jar);
        if (info.id.isEmpty() || set.managesId(info.id))
            continue;
        QString target = mods.filePath(name);
        if (QFileInfo::exists(target)) {
            if (pass.removeDuplicate(jar, target))
                continue;
            for (int n = 2; QFileInfo::exists(target); ++n)
                target = mods.filePath(u"%1-%2"_s.arg(n).arg(name));
        }
        if (pass.move(jar, target))
            result.note(u"Moved %1 %2 back into mods/"_s.arg(info.id, info.version));
    }
}

} // namespace

ModPrepResult prepareGameMods(const QString &modsFolder, const ModsManifest &set,
                              const QString &setModsDir)
{
    ModPrepResult result;
    const QString modsDir = absoluteCleanPath(modsFolder);
    if (!ensureFolder(modsDir, result))
        return result;
    const QString managedDir = managedModsDir(modsDir);
    ModsManifest managedSet = set;
    ModsManifest modsFolderSet = set;
    managedSet.mods.clear();
    modsFolderSet.mods.clear();
    for (const ModsManifest::Mod &mod : set.mods)
        (mod.managed ? managedSet : modsFolderSet).mods.append(mod);

    ModPrepPass pass(modsDir);
    moveBackUnmanaged(managedDir, QDir(modsDir), set, pass, result);

    ModPlacements placed;
    if (!managedSet.mods.isEmpty()
        && !result.merge(placeSetMods(managedDir, managedSet, setModsDir, placed, pass)))
        return result;
    if (!modsFolderSet.mods.isEmpty()
        && !result.merge(placeSetMods(modsDir, modsFolderSet, setModsDir, placed, pass)))
        return result;
    result.merge(
        reconcileModsFolder(modsDir, set, placed, clientBreaks(setModsDir, set), managedDir, pass));
    return result;
}
