/*
 * Moves, copies and deletes jars for one preparation while keeping two caches, folder listings and
 * jar metadata, in step with the disk. Both caches are keyed by absolute, cleaned path, and a
 * change made through move, copy or remove drops the listing of the folder it touched. Metadata
 * missing from the pass's cache comes from a mutex-guarded table shared by the whole process.
 * Every backup goes through backUpInOrder, which first picks the target names, then writes the
 * jars of the mods folder down in the record, and only then moves them one by one. Its count of
 * moved jars doubles as the index of the first that stayed.
 */
#include "mods/ModPrepPass.h"

#include "core/FileTree.h"
#include "mods/ModPrepResult.h"
#include "mods/PlacedModsRecord.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Works on the text of the path: links are not resolved and letter case is kept, so two spellings
// that differ in case are two keys.
QString key(const QString &path)
{
    return absoluteCleanPath(path);
}

// path relative to folder when it lies below it.
std::optional<QString> relativeBelow(const QString &path, const QString &folder)
{
    // The added slash keeps "/g/mods-old/a.jar" from counting as below "/g/mods". The folder
    // itself isn't below itself either, which is why relocate tests for equality as well.
    const QString prefix = folder + u'/';
    if (!path.startsWith(prefix))
        return std::nullopt;
    return path.mid(prefix.size());
}

// A jar's metadata with the size and times it had when read; while they are unchanged, so is
// the jar.
struct RememberedInfo {
    qint64 size = -1;
    QDateTime modified;
    QDateTime changed;
    FabricModInfo info;

    bool describes(const QFileInfo &file) const
    {
        return size == file.size() && modified == file.lastModified()
               && changed == file.metadataChangeTime();
    }
};

// Process-wide and bounded; any thread.
FabricModInfo rememberedModInfo(const QString &path)
{
    constexpr qsizetype limit = 8192;
    static QMutex lock;
    static QHash<QString, RememberedInfo> remembered;

    const QFileInfo file(path);
    {
        const QMutexLocker locker(&lock);
        const auto known = remembered.constFind(path);
        if (known != remembered.cend() && known->describes(file))
            return known->info;
    }
    // Size and times are taken before the jar is read. Should the jar be replaced meanwhile, the
    // entry holds the old values, no longer describes the file, and the next lookup reads it
    // again. The lock is not held during the read, so two threads may read the same jar, and the
    // later insert wins.
    RememberedInfo read{file.size(), file.lastModified(), file.metadataChangeTime(), {}};
    FabricModInfo::readFromJar(path, read.info);
    if (file.exists()) {
        const QMutexLocker locker(&lock);
        // A full table is emptied whole instead of dropping single entries; the cost is reading
        // jars again.
        if (remembered.size() >= limit)
            remembered.clear();
        remembered.insert(path, read);
    }
    return read.info;
}

} // namespace

// Two names of one folder that differ only in letter case are one file where the file system
// ignores case; then a listing shows only one of them.
bool isSameFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QFileInfo left(a);
    const QFileInfo right(b);
    if (left.path() != right.path()
        || left.fileName().compare(right.fileName(), Qt::CaseInsensitive))
        return false;
    // Hidden and system files are listed too, since a name left out here would make two separate
    // files pass for one. With "A.jar" and "a.jar" both listed, they are two files.
    const QStringList names = left.dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    return !names.contains(left.fileName()) || !names.contains(right.fileName());
}

QString removedModsDir(const QString &modsDir)
{
    return modsDir + u"/../.halvoran-removed-mods"_s;
}

// The members are initialised in the order the class declares them, and m_backupDir is built from
// m_removedRoot, so that one must stay declared first. Two passes started within the same second
// share a backup folder; the numbering in backUpInOrder keeps their files apart.
ModPrepPass::ModPrepPass(const QString &modsDir, PlacedModsRecord *asides, const QDateTime &start)
    : m_modsDir(key(modsDir))
    , m_managedDir(key(managedModsDir(modsDir)))
    , m_removedRoot(key(removedModsDir(modsDir)))
    , m_backupDir(m_removedRoot + u'/' + start.toString(u"yyyyMMdd-HHmmss"_s))
    , m_asides(asides)
{
}

FabricModInfo ModPrepPass::modInfo(const QString &jarPath)
{
    // Keys are clean, so a hit on the path as given is the answer: the placement asks for each
    // jar once per set mod, and cleaning the path every time cost more than the lookups.
    auto known = m_infos.constFind(jarPath);
    if (known != m_infos.cend())
        return *known;
    const QString path = key(jarPath);
    known = m_infos.constFind(path);
    if (known == m_infos.cend())
        known = m_infos.insert(path, rememberedModInfo(path));
    return *known;
}

QStringList ModPrepPass::files(const QString &folder)
{
    const QString path = key(folder);
    auto known = m_listings.constFind(path);
    if (known == m_listings.cend())
        known = m_listings.insert(path, QDir(path).entryList(QDir::Files, QDir::Unsorted));
    // Returned by value, so a caller can go on iterating over the names while its own moves drop
    // the cached listing.
    return *known;
}

bool ModPrepPass::move(const QString &from, const QString &to, QString *error)
{
    // A mods folder linked to another disk takes a copy, which the move makes whole or not at
    // all.
    if (!(m_move ? m_move(from, to, error) : Platform::moveEntry(from, to, error)))
        return false;
    forgetListingOf(from);
    forgetListingOf(to);
    // What was read from the jar holds at its new path too, so it needn't be opened again there.
    if (const auto info = m_infos.constFind(key(from)); info != m_infos.cend()) {
        m_infos.insert(key(to), *info);
        m_infos.remove(key(from));
    }
    return true;
}

bool ModPrepPass::relocate(const QString &from, const QString &to, QString *error)
{
    const QString target = key(to);
    if (target == m_removedRoot || relativeBelow(target, m_removedRoot)) {
        if (error)
            *error = u"%1 is in the backup folder"_s.arg(QDir::toNativeSeparators(to));
        return false;
    }
    return move(from, to, error);
}

bool ModPrepPass::putBack(const QString &backup, const QString &to, QString *error)
{
    if (!relativeBelow(key(backup), m_removedRoot)) {
        if (error)
            *error = u"%1 is not in the backup folder"_s.arg(QDir::toNativeSeparators(backup));
        return false;
    }
    return move(backup, to, error);
}

bool ModPrepPass::copy(const QString &from, const QString &to, QString *error)
{
    QFile file(from);
    if (!file.copy(to)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    forgetListingOf(to);
    if (const auto info = m_infos.constFind(key(from)); info != m_infos.cend())
        m_infos.insert(key(to), *info);
    return true;
}

bool ModPrepPass::remove(const QString &path)
{
    if (!QFile::remove(path))
        return false;
    forgetListingOf(path);
    m_infos.remove(key(path));
    return true;
}

bool ModPrepPass::removeDuplicate(const QString &duplicate, const QString &original)
{
    // The order matters: a file always equals itself in content, so without the first test one
    // file under two spellings would be deleted as its own duplicate.
    return !isSameFile(key(duplicate), key(original)) && sameFileContents(duplicate, original)
           && remove(duplicate);
}

bool ModPrepPass::backUp(const QString &path, QString *backupPath, QString *error,
                         const QString &forMod)
{
    return backUpInOrder({{path, forMod, {}}}, error, backupPath) == 1;
}

qsizetype ModPrepPass::backUpAll(const QList<Leaving> &jars, QString *error)
{
    return backUpInOrder(jars, error, nullptr);
}

void ModPrepPass::takeOut(const QList<Leaving> &jars, ModPrepResult &result)
{
    // Named as the player sees them, below the mods folder.
    const auto name = [this](const Leaving &jar) {
        return relativeBelow(key(jar.path), m_modsDir).value_or(QFileInfo(jar.path).fileName());
    };
    QString error;
    const qsizetype moved = backUpAll(jars, &error);
    // With three jars and a return of 1, jar 0 is noted, jar 1 is the failure and jar 2 isn't
    // mentioned.
    for (qsizetype n = 0; n < moved; ++n)
        result.note(u"Moved %1 out of mods: %2"_s.arg(name(jars.at(n)), jars.at(n).reason));
    if (moved < jars.size())
        result.fail(u"Couldn't remove %1 (%2): %3"_s.arg(name(jars.at(moved)),
                                                         jars.at(moved).reason, error));
}

qsizetype ModPrepPass::backUpInOrder(const QList<Leaving> &jars, QString *error,
                                     QString *lastBackupPath)
{
    // Where each goes, up to the first that no way into the backup folder is open to.
    QStringList targets;
    QSet<QString> chosen;
    QString refusal;
    for (const Leaving &jar : jars) {
        const QString base = backupPathFor(key(jar.path));
        QString target = base;
        // Nothing has moved yet, so the disk doesn't show the names picked for earlier jars of
        // this list; chosen does. For "a.jar" of the mods folder and another "a.jar" from an
        // unrelated folder, the second gets "a.jar.1".
        for (int n = 1; FileTree::entryExists(target) || chosen.contains(target); ++n)
            target = base + u".%1"_s.arg(n);
        if (const QString link = linkRefusalFor(QFileInfo(target).path()); !link.isEmpty()) {
            refusal = u"couldn't move it into %1: %2"_s.arg(
                QDir::toNativeSeparators(QFileInfo(target).path()), link);
            break;
        }
        chosen.insert(target);
        targets.append(target);
    }

    // Those of the mods folder are written down, all at once, before the first moves.
    QList<PlacedModsRecord::Aside> noted; // with an empty file for a jar from elsewhere
    if (m_asides) {
        QList<PlacedModsRecord::Aside> inMods;
        QList<qsizetype> positions; // of inMods' jars in jars
        for (qsizetype n = 0; n < targets.size(); ++n) {
            const QString file = relativeBelow(key(jars.at(n).path), m_modsDir).value_or(QString());
            noted.append(
                {file, QDir(m_removedRoot).relativeFilePath(targets.at(n)), jars.at(n).forMod});
            if (!file.isEmpty()) {
                inMods.append(noted.last());
                positions.append(n);
            }
        }
        QString reason;
        // cleared counts within inMods, and positions turns it back into an index of jars. Given a
        // jar from elsewhere, then A and B of the mods folder, positions is {1, 2}; if only A
        // could be written down, cleared is 1 and both lists are cut to 2, so B stays.
        if (const qsizetype cleared = m_asides->takingAside(inMods, &reason);
            cleared < inMods.size()) {
            // The jars before the first one that cannot be written down still go.
            targets.resize(positions.at(cleared));
            noted.resize(positions.at(cleared));
            // Replaces a link refusal found above, because the list now ends at an earlier jar.
            refusal = u"couldn't write %1 to put it back later: %2"_s.arg(
                QDir::toNativeSeparators(PlacedModsRecord::pathFor(m_modsDir)), reason);
        }
    }

    for (qsizetype n = 0; n < targets.size(); ++n) {
        const QString folder = QFileInfo(targets.at(n)).path();
        QString reason;
        if (!FileTree::makePath(folder, &reason)
            || !move(jars.at(n).path, targets.at(n), &reason)) {
            // Takes back the notes of this jar and those after it, while the jars already moved
            // keep theirs. Without a record noted is empty, so m_asides isn't touched.
            for (qsizetype unmoved = n; unmoved < noted.size(); ++unmoved) {
                if (!noted.at(unmoved).file.isEmpty())
                    m_asides->forgetAside(noted.at(unmoved));
            }
            if (error)
                *error =
                    u"couldn't move it into %1: %2"_s.arg(QDir::toNativeSeparators(folder), reason);
            return n;
        }
        // Comes after the move, so a jar that couldn't leave is not released.
        if (m_asides && !noted.at(n).file.isEmpty())
            m_asides->release(noted.at(n).file);
        if (lastBackupPath)
            *lastBackupPath = targets.at(n);
    }
    if (targets.size() < jars.size() && error)
        *error = refusal;
    return targets.size();
}

QString ModPrepPass::linkRefusalFor(const QString &folder) const
{
    const QString path = key(folder);
    // For a folder outside the backup root, only the root itself is checked.
    const QString link = FileTree::outermostLink(
        relativeBelow(path, m_removedRoot) ? path : m_removedRoot, m_removedRoot);
    return link.isEmpty() ? QString() : linkRefusal(link);
}

void ModPrepPass::forgetListingOf(const QString &path)
{
    // Only the parent folder's listing goes, as a listing holds the files directly in its folder
    // and none from deeper down.
    m_listings.remove(QFileInfo(key(path)).path());
}

// Expects a path already cleaned by key, since it is compared as text. "sub/a.jar" of the mods
// folder keeps its "sub/" in the backup, while a jar from outside both folders keeps only its file
// name.
QString ModPrepPass::backupPathFor(const QString &key) const
{
    if (const auto inMods = relativeBelow(key, m_modsDir))
        return m_backupDir + u'/' + *inMods;
    if (const auto inManaged = relativeBelow(key, m_managedDir))
        return m_backupDir + u'/' + managedBackupsFolder + u'/' + *inManaged;
    return m_backupDir + u'/' + QFileInfo(key).fileName();
}
