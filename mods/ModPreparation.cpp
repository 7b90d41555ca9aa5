#include "mods/ModPreparation.h"

#include "core/FileTree.h"
#include "mods/ModPlacement.h"
#include "mods/ModPrepPass.h"
#include "mods/ModsReconciliation.h"
#include "mods/PlacedModsRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QMultiHash>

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

// The record is read and written in place; a link of its name would have the launcher write
// into whatever it points to.
bool recordIsUsable(const QString &modsDir, ModPrepResult &result)
{
    const QString path = PlacedModsRecord::pathFor(modsDir);
    if (!FileTree::isLink(QFileInfo(path)))
        return true;
    result.fail(linkRefusal(path));
    return false;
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

    ModPrepPass pass(modsDir, &record);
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

// Jars holding the bytes of a jar of the set in use are the set's, whoever placed them (a build
// before the record knew jars found in place, or the previous launcher before its folder was
// copied). Only a jar of a set jar's size is hashed, so a withdrawal stays cheap.
void claimSetJarsFound(PlacedModsRecord &record, const QString &modsDir, const ModsManifest &set)
{
    QMultiHash<qint64, QString> digestsBySize;
    for (const ModsManifest::Mod &mod : set.mods) {
        if (mod.size > 0 && !mod.sha256.isEmpty())
            digestsBySize.insert(mod.size, mod.sha256.toLower());
    }
    if (digestsBySize.isEmpty())
        return;
    const QDir mods(modsDir);
    const QFileInfoList found = mods.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &jar : found) {
        QString name = jar.fileName();
        if (!isModJarName(name) || FileTree::isLink(jar) || !digestsBySize.contains(jar.size()))
            continue;
        if (name.endsWith(disabledSuffix))
            name.chop(disabledSuffix.size());
        if (record.claims(name))
            continue;
        const QString digest = fileSha256(jar.filePath()).toLower();
        if (digestsBySize.values(jar.size()).contains(digest))
            record.claim(name, digest);
    }
}

// The player's jars that the set took aside come back into the mods folder, each once. One made
// for another game version than the one about to start waits for a game it fits; one whose
// name is taken now stays in the backup folder, and the player is told where.
void giveBackAsides(PlacedModsRecord &record, ModPrepPass &pass, const QString &modsDir,
                    const QString &gameVersion, ModPrepResult &result)
{
    const QDir mods(modsDir);
    const QDir removed(pass.removedRoot());
    const QList<PlacedModsRecord::Aside> asides = record.asides();
    for (const PlacedModsRecord::Aside &aside : asides) {
        const QString from = removed.filePath(aside.backup);
        const QString to = mods.filePath(aside.file);
        if (!FileTree::entryExists(from)) { // the player has dealt with it
            record.forgetAside(aside);
            continue;
        }
        const FabricModInfo info = pass.modInfo(from);
        if (!gameVersion.isEmpty() && info.rejectsMinecraft(gameVersion)) {
            result.note(
                u"Left %1 aside until a game it fits: %2 %3 is for Minecraft %4, not %5"_s.arg(
                    aside.file, info.id, info.version, info.minecraft.join(" or "_L1),
                    gameVersion));
            continue;
        }
        if (FileTree::entryExists(to)) {
            result.note(u"Couldn't put %1 back into mods: a file of that name is there. It stays "
                        u"in %2"_s.arg(aside.file, QDir::toNativeSeparators(from)));
            record.forgetAside(aside);
            continue;
        }
        QString error = pass.linkRefusalFor(QFileInfo(from).path());
        if (!error.isEmpty() || !FileTree::makePath(QFileInfo(to).path(), &error)
            || !pass.move(from, to, &error)) {
            result.note(u"Couldn't put %1 back into mods: %2"_s.arg(aside.file, error));
            continue;
        }
        record.forgetAside(aside);
        result.note(u"Put %1 back into mods: the Halvoran Client mod set had taken it aside"_s.arg(
            aside.file));
    }
}

} // namespace

ModPrepResult prepareGameMods(const QString &modsFolder, const ModsManifest &set,
                              const QString &setModsDir)
{
    const QString modsDir = absoluteCleanPath(modsFolder);
    ModPrepResult result;
    if (!recordIsUsable(modsDir, result))
        return result;
    PlacedModsRecord record(modsDir);
    result = bringInLine(modsDir, set, setModsDir, record);
    // Work done before a failure stays, so do its claims. The jars left are not hashed again on
    // every launch: the placement has just compared the set's with its own, and a withdrawal
    // checks each one's bytes before it takes it.
    record.forgetRemoved();
    saveRecord(record, modsDir, result);
    return result;
}

ModPrepResult withdrawSetMods(const QString &modsFolder, const QString &gameVersion,
                              const ModsManifest *setInUse)
{
    ModPrepResult result;
    const QString modsDir = absoluteCleanPath(modsFolder);
    if (!recordIsUsable(modsDir, result))
        return result;
    PlacedModsRecord record(modsDir);
    if (setInUse)
        claimSetJarsFound(record, modsDir, *setInUse);
    const QStringList placed = record.checkClaims();
    const QString reason = u"the Halvoran Client mod set doesn't apply to this instance"_s;
    ModPrepPass pass(modsDir);
    for (const QString &name : placed) {
        if (QString error; !pass.backUp(QDir(modsDir).filePath(name), nullptr, &error)) {
            result.fail(u"Couldn't remove %1 (%2): %3"_s.arg(name, reason, error));
            break;
        }
        record.release(name);
        result.note(u"Moved %1 out of mods: %2"_s.arg(name, reason));
    }
    // Only once the set's jars are out: one of them would otherwise hold a name coming back.
    if (result.ok)
        giveBackAsides(record, pass, modsDir, gameVersion, result);
    saveRecord(record, modsDir, result);
    return result;
}
