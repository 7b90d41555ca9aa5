#include "mods/ModsReconciliation.h"

#include "mods/DottedVersion.h"
#include "mods/FabricModInfo.h"
#include "mods/ModPrepPass.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString oldClientId = u"halvoranclient"_s;

struct Candidate {
    QString relativePath; // "/" separators
    QString path;
    FabricModInfo info;
    QString lowerId;
    bool topLevel = false;
    bool disabled = false;
    bool rejectsGame = false; // its fabric.mod.json excludes the set's game version
};

QSet<QString> removalIds(const ModsManifest &set, const QStringList &breaks)
{
    QSet<QString> ids;
    for (const QString &id : breaks + QStringList{oldClientId} + set.removeIds)
        ids.insert(id.toLower());
    for (const ModsManifest::Mod &mod : set.mods)
        ids.remove(mod.id.toLower());
    return ids;
}

QStringList candidatePaths(const QString &modsDir, const QString &removedRoot)
{
    const QDir mods(modsDir);
    QStringList paths;
    QDirIterator it(modsDir, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (!isModJarName(file.fileName())
            || file.absoluteFilePath().startsWith(removedRoot + u'/'))
            continue;
        paths.append(mods.relativeFilePath(file.filePath()));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

const ModsManifest::Mod *lastModWithId(const ModsManifest &set, const QString &id)
{
    const ModsManifest::Mod *found = nullptr;
    for (const ModsManifest::Mod &mod : set.mods) {
        if (mod.id.compare(id, Qt::CaseInsensitive) == 0)
            found = &mod;
    }
    return found;
}

enum class Adoption { Adopted, NotAdopted, Broken };

class Reconciliation
{
public:
    Reconciliation(const ModsManifest &set, ModPlacements &placed, const QString &managedDir,
                   ModPrepPass &pass, ModPrepResult &result)
        : m_set(set)
        , m_placed(placed)
        , m_managedDir(managedDir)
        , m_pass(pass)
        , m_result(result)
    {
    }

    // Adds the jar to leaving when it has a reason to leave; false after a failure.
    bool judge(const Candidate &jar, const QSet<QString> &removals,
               QList<ModPrepPass::Leaving> &leaving);

private:
    QString removalReason(const Candidate &jar, const QSet<QString> &removals) const;
    // The reason a copy of a managed mod leaves, or empty when it was adopted or deleted; nothing
    // after a failure.
    std::optional<QString> handleManagedCopy(const Candidate &jar);
    Adoption adopt(const Candidate &jar, const QString &managedJar, const QString &managedVersion);
    QString placedCopyReason(const Candidate &jar) const;
    // True for the jar the placement chose for a mod of the mods folder.
    bool isPlacedJar(const Candidate &jar) const;
    QString minecraftReason(const Candidate &jar) const;

    const ModsManifest &m_set;
    ModPlacements &m_placed;
    QString m_managedDir;
    ModPrepPass &m_pass;
    ModPrepResult &m_result;
};

bool Reconciliation::judge(const Candidate &jar, const QSet<QString> &removals,
                           QList<ModPrepPass::Leaving> &leaving)
{
    QString reason = removalReason(jar, removals);
    QString forMod;
    const bool managedCopy = reason.isEmpty() && m_placed.contains(jar.lowerId)
                             && !m_managedDir.isEmpty() && m_set.managesId(jar.lowerId);
    if (managedCopy) {
        const std::optional<QString> managedReason = handleManagedCopy(jar);
        if (!managedReason)
            return false;
        if (managedReason->isEmpty())
            return true;
        reason = *managedReason;
        forMod = jar.lowerId;
    } else if (reason.isEmpty()) {
        reason = placedCopyReason(jar);
        if (!reason.isEmpty())
            forMod = jar.lowerId;
    }
    // The set's maker vouches for the jars the set places, whatever their metadata says of the
    // game version: taking one out would only see it installed again at the next launch.
    if (reason.isEmpty() && !isPlacedJar(jar))
        reason = minecraftReason(jar);
    if (!reason.isEmpty())
        leaving.append({jar.path, forMod, reason});
    return true;
}

QString Reconciliation::removalReason(const Candidate &jar, const QSet<QString> &removals) const
{
    QStringList ids{jar.lowerId};
    for (const QString &provided : jar.info.provides)
        ids.append(provided.toLower());
    for (const QString &id : std::as_const(ids)) {
        if (!removals.contains(id))
            continue;
        if (id == oldClientId)
            return u"old Halvoran Client %1 (halvoranclient)"_s.arg(jar.info.version);
        return u"%1 %2, which Halvoran Client can't run with"_s.arg(id, jar.info.version);
    }
    return {};
}

std::optional<QString> Reconciliation::handleManagedCopy(const Candidate &jar)
{
    const QString managedJar = QDir(m_managedDir).filePath(m_placed.value(jar.lowerId));
    const QString managedVersion = m_pass.modInfo(managedJar).version;
    const ModsManifest::Mod *setMod = lastModWithId(m_set, jar.lowerId);
    // A copy made for another game version is not adopted: the game would load it this time,
    // and the next placement would put the set's jar back.
    const bool newer =
        setMod && !setMod->forceExact && jar.topLevel && !jar.disabled && !managedVersion.isEmpty()
        && compareDottedVersions(jar.info.version, managedVersion) > 0 && !jar.rejectsGame;
    if (newer) {
        switch (adopt(jar, managedJar, managedVersion)) {
        case Adoption::Adopted:
            return QString();
        case Adoption::Broken:
            return std::nullopt;
        case Adoption::NotAdopted:
            break;
        }
    }
    // Deleted only on equal non-empty digests, so a copy that cannot be read is never lost.
    if (m_pass.removeDuplicate(jar.path, managedJar)) {
        m_result.note(u"Removed %1 from mods/ (the launcher loads %2 itself)"_s.arg(
            jar.relativePath, jar.info.id));
        return QString();
    }
    return u"%1 %2 is managed by the launcher (using %3)"_s.arg(jar.info.id, jar.info.version,
                                                                managedVersion);
}

// Moves the player's newer copy into the managed folder in place of the managed jar, which goes
// to the backup folder first. The managed folder must end with exactly one jar of the mod: each
// step that fails is undone, and when an undo fails too the pass fails.
Adoption Reconciliation::adopt(const Candidate &jar, const QString &managedJar,
                               const QString &managedVersion)
{
    const QString name = QFileInfo(jar.path).fileName();
    const QString destination = QDir(m_managedDir).filePath(name);
    if (destination != managedJar && QFileInfo::exists(destination)
        && !m_pass.removeDuplicate(destination, jar.path) && !m_pass.backUp(destination))
        return Adoption::NotAdopted;
    QString managedBackup;
    if (!m_pass.backUp(managedJar, &managedBackup))
        return Adoption::NotAdopted;
    if (!m_pass.relocate(jar.path, destination)) {
        if (m_pass.putBack(managedBackup, managedJar))
            return Adoption::NotAdopted;
        m_result.fail(u"Couldn't put %1 back from %2"_s.arg(managedJar, managedBackup));
        return Adoption::Broken;
    }
    m_placed.insert(jar.lowerId, name);
    m_result.note(u"Using the newer %1 %2 from mods/ (was %3)"_s.arg(jar.info.id, jar.info.version,
                                                                     managedVersion));
    return Adoption::Adopted;
}

QString Reconciliation::placedCopyReason(const Candidate &jar) const
{
    const auto placed = m_placed.constFind(jar.lowerId);
    if (placed == m_placed.cend())
        return {};
    if (jar.topLevel && !jar.disabled
        && jar.relativePath.compare(*placed, Qt::CaseInsensitive) == 0)
        return {};
    return u"extra %1 %2 (keeping %3)"_s.arg(jar.info.id, jar.info.version, *placed);
}

bool Reconciliation::isPlacedJar(const Candidate &jar) const
{
    if (!jar.topLevel || jar.disabled)
        return false;
    return std::any_of(m_set.mods.cbegin(), m_set.mods.cend(), [&](const ModsManifest::Mod &mod) {
        const auto placed = m_placed.constFind(mod.id.toLower());
        return !mod.managed && placed != m_placed.cend()
               && placed->compare(jar.relativePath, Qt::CaseInsensitive) == 0;
    });
}

// Only enabled jars at the top of mods/ are loaded, so only those are checked.
QString Reconciliation::minecraftReason(const Candidate &jar) const
{
    if (!jar.topLevel || jar.disabled || !jar.rejectsGame)
        return {};
    return u"%1 %2 is for Minecraft %3, not %4"_s.arg(
        jar.info.id, jar.info.version, jar.info.minecraft.join(" or "_L1), m_set.minecraft);
}

} // namespace

ModPrepResult reconcileModsFolder(const QString &modsFolder, const ModsManifest &set,
                                  ModPlacements &placed, const QStringList &breaks,
                                  const QString &managed, ModPrepPass &pass)
{
    ModPrepResult result;
    // Relative paths would be resolved against the mods folder a second time below.
    const QString modsDir = absoluteCleanPath(modsFolder);
    const QString managedDir = managed.isEmpty() ? QString() : absoluteCleanPath(managed);
    if (!QFileInfo(modsDir).isDir())
        return result;
    const QSet<QString> removals = removalIds(set, breaks);
    Reconciliation reconciliation(set, placed, managedDir, pass, result);
    const QDir mods(modsDir);
    QList<ModPrepPass::Leaving> leaving;
    for (const QString &relativePath : candidatePaths(modsDir, pass.removedRoot())) {
        Candidate jar;
        jar.relativePath = relativePath;
        jar.path = mods.filePath(relativePath);
        jar.info = pass.modInfo(jar.path);
        if (jar.info.id.isEmpty())
            continue;
        jar.lowerId = jar.info.id.toLower();
        jar.topLevel = !relativePath.contains(u'/');
        jar.disabled = relativePath.endsWith(disabledSuffix, Qt::CaseInsensitive);
        jar.rejectsGame = !set.minecraft.isEmpty() && jar.info.rejectsMinecraft(set.minecraft);
        if (!reconciliation.judge(jar, removals, leaving))
            return result;
    }
    // A jar is never deleted for a reason: one that cannot go to the backup folder stays, and
    // the launch is refused.
    pass.takeOut(leaving, result);
    return result;
}

QStringList clientBreaks(const QString &setModsDir, const ModsManifest &set)
{
    QStringList breaks;
    for (const ModsManifest::Mod &mod : set.mods) {
        FabricModInfo info;
        if (mod.role == "client"_L1
            && FabricModInfo::readFromJar(QDir(setModsDir).filePath(mod.file), info))
            breaks.append(info.breaks);
    }
    return breaks;
}
