#include "mods/ModPreparation.h"

#include "mods/ModPlacement.h"
#include "mods/ModPrepPass.h"
#include "mods/ModsReconciliation.h"
#include "mods/PlacedModsRecord.h"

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

// A record that cannot be written costs only the claims made since it was read: those jars then
// stay when the set no longer applies. So it is noted, not a failure.
void saveRecord(PlacedModsRecord &record, const QString &modsDir, ModPrepResult &result)
{
    if (QString error; !record.save(&error))
        result.note(u"Couldn't write %1: %2"_s.arg(PlacedModsRecord::pathFor(modsDir), error));
}

ModPrepResult bringInLine(const QString &modsDir, const ModsManifest &set,
                          const QString &setModsDir, PlacedModsRecord &record)
{
    ModPrepResult result;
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
        && !result.merge(placeSetMods(managedDir, managedSet, setModsDir, placed, pass, nullptr)))
        return result;
    if (!modsFolderSet.mods.isEmpty()
        && !result.merge(placeSetMods(modsDir, modsFolderSet, setModsDir, placed, pass, &record)))
        return result;
    result.merge(
        reconcileModsFolder(modsDir, set, placed, clientBreaks(setModsDir, set), managedDir, pass));
    return result;
}

} // namespace

ModPrepResult prepareGameMods(const QString &modsFolder, const ModsManifest &set,
                              const QString &setModsDir)
{
    const QString modsDir = absoluteCleanPath(modsFolder);
    PlacedModsRecord record(modsDir);
    ModPrepResult result = bringInLine(modsDir, set, setModsDir, record);
    // Work done before a failure stays, so do its claims. The jars left are not hashed again on
    // every launch: the placement has just compared the set's with its own, and a withdrawal
    // checks each one's bytes before it takes it.
    record.forgetRemoved();
    saveRecord(record, modsDir, result);
    return result;
}

ModPrepResult withdrawSetMods(const QString &modsFolder)
{
    ModPrepResult result;
    const QString modsDir = absoluteCleanPath(modsFolder);
    PlacedModsRecord record(modsDir);
    const QStringList placed = record.checkClaims();
    const QString reason = u"the Halvoran Client mod set doesn't apply to this instance"_s;
    ModPrepPass pass(modsDir);
    for (const QString &name : placed) {
        if (!pass.backUp(QDir(modsDir).filePath(name))) {
            result.fail(u"Couldn't remove %1 (%2)"_s.arg(name, reason));
            break;
        }
        record.release(name);
        result.note(u"Moved %1 out of mods: %2"_s.arg(name, reason));
    }
    saveRecord(record, modsDir, result);
    return result;
}
