#include "mods/ModPreparation.h"

#include "core/FileTree.h"
#include "core/PartFiles.h"
#include "mods/ModPlacement.h"
#include "mods/ModPrepPass.h"
#include "mods/ModsReconciliation.h"
#include "mods/PlacedModsRecord.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMultiHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// True when the jar holds the bytes of the set's jar of mod id for the mods folder.
bool holdsSetJarForModsFolder(const QString &jar, const QString &id, const ModsManifest &set,
                              const QString &setModsDir)
{
    return std::any_of(set.mods.cbegin(), set.mods.cend(), [&](const ModsManifest::Mod &mod) {
        return !mod.managed && mod.id.compare(id, Qt::CaseInsensitive) == 0
               && sameFileContents(jar, QDir(setModsDir).filePath(mod.file));
    });
}

// True when the set has a mod of the lower-case id, or one whose jar is the claimed name.
bool setHasJar(const ModsManifest &set, const QString &id, const QString &name)
{
    QString file = name;
    if (file.endsWith(disabledSuffix, Qt::CaseInsensitive))
        file.chop(disabledSuffix.size());
    return std::any_of(set.mods.cbegin(), set.mods.cend(), [&](const ModsManifest::Mod &mod) {
        return (!id.isEmpty() && mod.id.compare(id, Qt::CaseInsensitive) == 0)
               || mod.file.compare(file, Qt::CaseInsensitive) == 0;
    });
}

// The mods a jar of the mods folder would load as when it is loaded at all (at the top, switched
// on): its id and those it provides, lower-case. Empty for any other jar.
QStringList loadedIds(const QString &file, const FabricModInfo &info)
{
    if (file.contains(u'/') || file.endsWith(disabledSuffix, Qt::CaseInsensitive)
        || info.id.isEmpty())
        return {};
    QStringList ids{info.id.toLower()};
    for (const QString &provided : info.provides)
        ids.append(provided.toLower());
    return ids;
}

// The jars the game would load from the mods folder, by each mod they load as.
QHash<QString, QString> loadedJarsByMod(ModPrepPass &pass, const QString &modsDir)
{
    QHash<QString, QString> jars;
    const QDir mods(modsDir);
    const QStringList names = pass.files(modsDir);
    for (const QString &name : names) {
        if (!isModJarName(name))
            continue;
        const QStringList ids = loadedIds(name, pass.modInfo(mods.filePath(name)));
        for (const QString &id : ids)
            jars.insert(id, name);
    }
    return jars;
}

// Jars in the managed folder whose mod the set no longer manages go back to the player's mods
// folder, under a numbered name when that one is taken by other bytes. One holding the set's jar
// of a mod the set now places in mods is the copy the set made into its own folder: claimed, it
// leaves with the set's jars rather than pass for one the placement found in place. Any other
// may be the set's jar of a mod it dropped or the player's newer copy it took in: adopted, it
// leaves a game it doesn't fit once the set stops applying, listed to come back. Where the set
// has no jar of its mod, none clears the others: one coming back beside a jar of its mod that the
// player put in since (two jars of one mod stop the game) goes aside, and the give-back after it
// tells the player where. False after a failure.
bool moveBackUnmanaged(const QString &managedDir, const QDir &mods, const ModsManifest &set,
                       const QString &setModsDir, ModPrepPass &pass, PlacedModsRecord &record,
                       ModPrepResult &result)
{
    const QDir managed(managedDir);
    if (!managed.exists())
        return true;
    QHash<QString, QString> loaded = loadedJarsByMod(pass, mods.path());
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
        if (!pass.relocate(jar, target))
            continue;
        result.note(u"Moved %1 %2 back into mods/"_s.arg(info.id, info.version));
        const QString movedBack = QFileInfo(target).fileName();
        if (holdsSetJarForModsFolder(target, info.id, set, setModsDir))
            record.claim(movedBack);
        else
            record.adopt(movedBack);
        const QStringList ids = loadedIds(movedBack, info);
        const auto other = std::find_if(
            ids.cbegin(), ids.cend(), [&loaded](const QString &id) { return loaded.contains(id); });
        if (other == ids.cend() || setHasJar(set, info.id.toLower(), {})) {
            for (const QString &id : ids)
                loaded.insert(id, movedBack);
            continue;
        }
        pass.takeOut(
            {{target, info.id.toLower(),
              u"extra %1 %2 (keeping %3)"_s.arg(info.id, info.version, loaded.value(*other))}},
            result);
        if (!result.ok)
            return false;
    }
    return true;
}

// A record that cannot be written at the end costs only the claims made since it was read (the
// jars taken aside were written down before they moved): those jars then stay when the set no
// longer applies, unless their bytes tell them. So it is noted, not a failure.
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

// Jars holding the bytes of a jar of the set in use, or of a release it held, that the record
// does not claim: placed by a build before the record knew jars found in place, or by the
// previous launcher before its folder was copied, or the player's own download of the same file.
// Only a jar of a set jar's size is hashed, so a withdrawal stays cheap.
QStringList setJarsFoundByBytes(const PlacedModsRecord &record, const QString &modsDir,
                                const ModsManifest &set)
{
    QMultiHash<qint64, QString> digestsBySize;
    for (const ModsManifest::Mod &mod : set.mods) {
        if (mod.size > 0 && !mod.sha256.isEmpty())
            digestsBySize.insert(mod.size, mod.sha256.toLower());
    }
    QStringList found;
    if (digestsBySize.isEmpty())
        return found;
    const QDir mods(modsDir);
    const QFileInfoList files = mods.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &jar : files) {
        const QString name = jar.fileName();
        if (!isModJarName(name) || FileTree::isLink(jar) || !digestsBySize.contains(jar.size())
            || record.claims(name.endsWith(disabledSuffix) ? name.chopped(disabledSuffix.size())
                                                           : name))
            continue;
        if (digestsBySize.values(jar.size()).contains(fileSha256(jar.filePath()).toLower()))
            found.append(name);
    }
    return found;
}

// Adds the jar to leaving when its fabric.mod.json rejects gameVersion (empty: any game fits),
// listed under its own mod: while the set applies, it comes back only where the set places no jar
// of that mod. False when it stays.
bool leaveForAnotherGame(ModPrepPass &pass, const QString &jar, const QString &gameVersion,
                         QList<ModPrepPass::Leaving> &leaving)
{
    const FabricModInfo info = pass.modInfo(jar);
    if (gameVersion.isEmpty() || !info.rejectsMinecraft(gameVersion))
        return false;
    leaving.append({jar, info.id.toLower(),
                    u"%1 %2 is for Minecraft %3, not %4"_s.arg(
                        info.id, info.version, info.minecraft.join(" or "_L1), gameVersion)});
    return true;
}

// The set's jars in the mods folder whose mod the set no longer has leave, as they do when the
// set stops applying: the set's update dropped them, and it vouches for them no more. One found
// in place may be the player's: it stays, still adopted, so that once the set stops applying it
// leaves only a game it doesn't fit, as the others found in place do.
bool withdrawDroppedSetJars(PlacedModsRecord &record, ModPrepPass &pass, const QString &modsDir,
                            const ModsManifest &set, ModPrepResult &result)
{
    const QString reason = u"the Halvoran Client mod set no longer has it"_s;
    const QDir mods(modsDir);
    const QStringList claimed = record.forgetRemoved();
    for (const QString &name : claimed) {
        const QString jar = mods.filePath(name);
        if (setHasJar(set, pass.modInfo(jar).id, name) || record.adopted(name)
            || !record.holdsClaimedBytes(name))
            continue;
        if (QString error; !pass.backUp(jar, nullptr, &error)) {
            result.fail(u"Couldn't remove %1 (%2): %3"_s.arg(name, reason, error));
            return false;
        }
        result.note(u"Moved %1 out of mods: %2"_s.arg(name, reason));
    }
    return true;
}

// Why the jar taken aside cannot come back from `from` to `to` as it is: a backup that is no
// plain file, or a way through a link on either side. Empty when it can.
QString giveBackRefusal(const ModPrepPass &pass, const QString &modsDir,
                        const PlacedModsRecord::Aside &aside, const QString &from,
                        const QString &to)
{
    if (QString refusal = pass.linkRefusalFor(QFileInfo(from).path()); !refusal.isEmpty())
        return refusal;
    const QFileInfo backup(from);
    if (FileTree::isLink(backup) || !backup.isFile())
        return u"%1 is no plain file"_s.arg(QDir::toNativeSeparators(from));
    const qsizetype slash = aside.file.indexOf(u'/');
    if (slash >= 0
        && FileTree::reachedThroughLink(QFileInfo(to).path(),
                                        modsDir + u'/' + aside.file.left(slash)))
        return u"%1 leads through a link, which Halvoran doesn't move anything through"_s.arg(
            QDir::toNativeSeparators(to));
    return {};
}

// The player's jars of asides, which the set took aside, come back into the mods folder, each
// once: when the set stops applying (applyingSet null), or, while it applies, those listed under
// a mod it has not (one that made way for a mod the set dropped, or a copy of a set jar that left
// a game it didn't fit). One made for another game version than the one about to start waits
// for a game it fits; one whose name is taken now, or whose mod another jar loads as now (two
// jars of one mod stop the game), or that cannot come back as it is, stays in the backup folder,
// and the player is told where.
void giveBackAsides(const QList<PlacedModsRecord::Aside> &asides, PlacedModsRecord &record,
                    ModPrepPass &pass, const QString &modsDir, const QString &gameVersion,
                    const ModsManifest *applyingSet, ModPrepResult &result)
{
    const QDir mods(modsDir);
    const QDir removed(pass.removedRoot());
    QHash<QString, QString> loaded = loadedJarsByMod(pass, modsDir);
    for (const PlacedModsRecord::Aside &aside : asides) {
        const QString from = removed.filePath(aside.backup);
        const QString to = mods.filePath(aside.file);
        if (!FileTree::entryExists(from)) {
            // Still in mods/ is a jar noted before a move that never came, or one already back.
            if (!FileTree::entryExists(to))
                result.note(u"Couldn't put %1 back into mods: its copy in %2 is gone"_s.arg(
                    aside.file, QDir::toNativeSeparators(from)));
            record.forgetAside(aside);
            continue;
        }
        if (const QString refusal = giveBackRefusal(pass, modsDir, aside, from, to);
            !refusal.isEmpty()) {
            result.note(u"Couldn't put %1 back into mods: %2. It stays in %3"_s.arg(
                aside.file, refusal, QDir::toNativeSeparators(from)));
            record.forgetAside(aside);
            continue;
        }
        const FabricModInfo info = pass.modInfo(from);
        // A record that does not tell: a copy of a set mod, taken aside for it or by its bytes.
        const QString forMod = aside.forMod.value_or(info.id.toLower());
        if (applyingSet && (forMod.isEmpty() || setHasJar(*applyingSet, forMod, {})))
            continue;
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
        const QStringList ids = loadedIds(aside.file, info);
        const auto other = std::find_if(
            ids.cbegin(), ids.cend(), [&loaded](const QString &id) { return loaded.contains(id); });
        if (other != ids.cend()) {
            result.note(u"Couldn't put %1 back into mods: %2 is there, a jar of the same mod. It "
                        u"stays in %3"_s.arg(aside.file, loaded.value(*other),
                                             QDir::toNativeSeparators(from)));
            record.forgetAside(aside);
            continue;
        }
        QString error;
        if (!FileTree::makePath(QFileInfo(to).path(), &error) || !pass.putBack(from, to, &error)) {
            result.note(u"Couldn't put %1 back into mods: %2"_s.arg(aside.file, error));
            continue;
        }
        record.forgetAside(aside);
        for (const QString &id : ids)
            loaded.insert(id, aside.file);
        result.note(u"Put %1 back into mods: the Halvoran Client mod set had taken it aside"_s.arg(
            aside.file));
    }
}

// What tells the set's own jars by their bytes: only a file of one of the sizes is hashed.
struct SetJarBytes {
    QSet<qint64> sizes;
    QSet<QString> digests; // lower-case hex

    bool holds(const QFileInfo &file) const
    {
        return sizes.contains(file.size()) && digests.contains(fileSha256(file.filePath()));
    }
};

// one takes the folder as %1, many the count as %1 and the folder as %2, in a single pass: a
// folder's name may hold a "%1" of its own.
QString countedJars(qsizetype count, const QString &folder, const QString &one, const QString &many)
{
    return count == 1 ? one.arg(folder) : many.arg(QString::number(count), folder);
}

// Backups that no "aside" lists stay where they are, so the player is told where they lie. Of
// those holding the set's bytes, most are the set's own jars, but builds that took out the jars
// the set had found in place took some of the player's own copies with them; there is no telling
// which, so the player hears of those once (the record remembers it); and earlier builds took out
// the player's copies in folders of mods, where the set places none, unlisted. This pass's
// backups are the set's own jars and the jars it lists, and so are those of the managed folder,
// which the set fills.
// asides: those listed before the give-back, whose jars the log has named already.
// setWasHere: the set applied here before, and is leaving now; the others are told of then.
void tellOfUnlistedBackups(const QList<PlacedModsRecord::Aside> &asides, const ModPrepPass &pass,
                           const SetJarBytes &setJars, bool setWasHere, PlacedModsRecord &record,
                           ModPrepResult &result)
{
    const QString root = pass.removedRoot();
    if (!pass.linkRefusalFor(root).isEmpty() || !QFileInfo(root).isDir()) {
        record.markEarlierSetCopiesTold(PlacedModsRecord::Write::WithNextChange);
        return;
    }
    QSet<QString> listed;
    for (const PlacedModsRecord::Aside &aside : asides)
        listed.insert(QDir(root).filePath(aside.backup));
    const QString thisPass = pass.backupDir() + u'/';
    qsizetype others = 0;
    qsizetype setCopies = 0;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        // A part file is what a move across disks cut short left, no jar.
        if (FileTree::isLink(file) || listed.contains(file.filePath())
            || PartFiles::isPartFileName(file.fileName()))
            continue;
        if (!setJars.holds(file))
            ++others;
        else if (!file.filePath().startsWith(thisPass)
                 && !QDir(root)
                         .relativeFilePath(file.filePath())
                         .section(u'/', 1)
                         .startsWith(managedBackupsFolder + u'/'))
            ++setCopies;
    }
    const QString where = QDir::toNativeSeparators(root);
    if (setWasHere && others > 0)
        result.note(countedJars(
            others, where,
            u"1 jar taken out of mods earlier, and not listed to come back, stays in %1"_s,
            u"%1 jars taken out of mods earlier, and not listed to come back, stay in %2"_s));
    if (record.earlierSetCopiesTold())
        return;
    if (setCopies == 0) {
        record.markEarlierSetCopiesTold(PlacedModsRecord::Write::WithNextChange);
        return;
    }
    result.note(countedJars(
        setCopies, where,
        u"1 jar with a file of the Halvoran Client mod set, taken out of mods earlier, stays in "
        u"%1: if it was your own copy, put it back from there"_s,
        u"%1 jars with files of the Halvoran Client mod set, taken out of mods earlier, stay in "
        u"%2: any that were your own copies can be put back from there"_s));
    record.markEarlierSetCopiesTold(PlacedModsRecord::Write::Now);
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
    if (!moveBackUnmanaged(managedDir, QDir(modsDir), set, setModsDir, pass, record, result))
        return result;
    // Before the placement, which then judges the jars coming back as any other.
    if (!withdrawDroppedSetJars(record, pass, modsDir, set, result))
        return result;
    giveBackAsides(record.asides(), record, pass, modsDir, set.minecraft, &set, result);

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
    ModPrepResult result;
    if (!recordIsUsable(modsDir, result))
        return result;
    PlacedModsRecord record(modsDir);
    // With no backups yet, none of earlier builds is there to tell of.
    if (!FileTree::entryExists(removedModsDir(modsDir)))
        record.markEarlierSetCopiesTold(PlacedModsRecord::Write::WithNextChange);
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
    const QDir mods(modsDir);
    const QStringList placed = record.checkClaims();
    const QStringList foundByBytes =
        setInUse ? setJarsFoundByBytes(record, modsDir, *setInUse) : QStringList();
    const QList<PlacedModsRecord::Aside> listedBefore = record.asides();
    // Read before the claims are released.
    SetJarBytes setJars;
    for (const QString &name : placed)
        setJars.sizes.insert(QFileInfo(mods.filePath(name)).size());
    for (const QString &digest : record.claimedDigests())
        setJars.digests.insert(digest);
    for (const ModsManifest::Mod &mod : setInUse ? setInUse->mods : QList<ModsManifest::Mod>()) {
        setJars.sizes.insert(mod.size);
        setJars.digests.insert(mod.sha256.toLower());
    }

    // The jars the set copied in leave whatever they fit. One it found in place, or known as the
    // set's only by its bytes, may be the player's own download of the same file: it leaves only
    // for a game it doesn't fit, and is listed to come back like any jar taken aside.
    ModPrepPass pass(modsDir, &record);
    QList<ModPrepPass::Leaving> leaving;
    for (const QString &name : placed) {
        const QString jar = mods.filePath(name);
        if (!record.adopted(name))
            leaving.append(
                {jar, {}, u"the Halvoran Client mod set doesn't apply to this instance"_s});
        else if (!leaveForAnotherGame(pass, jar, gameVersion, leaving))
            record.release(name); // the player's from now on
    }
    for (const QString &name : foundByBytes)
        leaveForAnotherGame(pass, mods.filePath(name), gameVersion, leaving);
    pass.takeOut(leaving, result);

    // Only once the set's jars are out: one of them would otherwise hold a name coming back.
    // Those just taken aside wait for a game they fit.
    if (result.ok)
        giveBackAsides(listedBefore, record, pass, modsDir, gameVersion, nullptr, result);
    // Once, as the set stops applying here, rather than at every launch after. A record that
    // can't be read is replaced, so it is told of once too.
    const bool setWasHere =
        !placed.isEmpty() || !listedBefore.isEmpty() || !leaving.isEmpty() || record.unreadable();
    if (result.ok && (setWasHere || !record.earlierSetCopiesTold()))
        tellOfUnlistedBackups(listedBefore + record.asides(), pass, setJars, setWasHere, record,
                              result);
    saveRecord(record, modsDir, result);
    return result;
}
