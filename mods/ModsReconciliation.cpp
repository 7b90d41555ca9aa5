#include "ModsReconciliation.h"

#include "DottedVersion.h"
#include "FabricModInfo.h"
#include "ModPrepPass.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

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

    // Moves the jar out when it has a reason to leave; false after a failure.
    bool handle(const Candidate &jar, const QSet<QString> &removals);

private:
    QString removalReason(const Candidate &jar, const QSet<QString> &removals) const;
    // The reason a copy of a managed mod leaves, or empty when it was adopted or deleted.
    QString handleManagedCopy(const Candidate &jar);
    bool adopt(const Candidate &jar, const QString &managedJar, const QString &managedVersion);
    QString placedCopyReason(const Candidate &jar) const;
    QString minecraftReason(const Candidate &jar) const;

    const ModsManifest &m_set;
    ModPlacements &m_placed;
    QString m_managedDir;
    ModPrepPass &m_pass;
    ModPrepResult &m_result;
};

bool Reconciliation::handle(const Candidate &jar, const QSet<QString> &removals)
{
    QString reason = removalReason(jar, removals);
    const bool managedCopy = reason.isEmpty() && m_placed.contains(jar.lowerId)
                             && !m_managedDir.isEmpty() && m_set.managesId(jar.lowerId);
    if (managedCopy) {
        reason = handleManagedCopy(jar);
        if (reason.isEmpty())
            return true;
    } else if (reason.isEmpty()) {
        reason = placedCopyReason(jar);
    }
    if (reason.isEmpty())
        reason = minecraftReason(jar);
    if (reason.isEmpty())
        return true;

    // A jar is never deleted for a reason: one that cannot go to the backup folder stays, and
    // the launch is refused.
    if (!m_pass.backUp(jar.path)) {
        m_result.fail(u"Couldn't remove %1 (%2)"_s.arg(jar.relativePath, reason));
        return false;
    }
    m_result.note(u"Moved %1 out of mods: %2"_s.arg(jar.relativePath, reason));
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

QString Reconciliation::handleManagedCopy(const Candidate &jar)
{
    const QString managedJar = QDir(m_managedDir).filePath(m_placed.value(jar.lowerId));
    const QString managedVersion = m_pass.modInfo(managedJar).version;
    const ModsManifest::Mod *setMod = lastModWithId(m_set, jar.lowerId);
    const bool newer = setMod && !setMod->forceExact && jar.topLevel && !jar.disabled
                       && !managedVersion.isEmpty()
                       && compareDottedVersions(jar.info.version, managedVersion) > 0;
    if (newer && adopt(jar, managedJar, managedVersion))
        return {};
    // Deleted only on equal non-empty digests, so a copy that cannot be read is never lost.
    if (m_pass.removeDuplicate(jar.path, managedJar)) {
        m_result.note(u"Removed %1 from mods/ (the launcher loads %2 itself)"_s.arg(
            jar.relativePath, jar.info.id));
        return {};
    }
    return u"%1 %2 is managed by the launcher (using %3)"_s.arg(jar.info.id, jar.info.version,
                                                                managedVersion);
}

// Moves the player's newer copy into the managed folder; the managed jar it replaces goes to the
// backup folder.
bool Reconciliation::adopt(const Candidate &jar, const QString &managedJar,
                           const QString &managedVersion)
{
    const QString name = QFileInfo(jar.path).fileName();
    const QString destination = QDir(m_managedDir).filePath(name);
    const bool replacesManagedJar = destination == managedJar;
    QString managedBackup;
    if (replacesManagedJar) {
        if (!m_pass.backUp(managedJar, &managedBackup))
            return false;
    } else if (QFileInfo::exists(destination) && !m_pass.removeDuplicate(destination, jar.path)) {
        m_pass.backUp(destination);
    }
    if (!m_pass.move(jar.path, destination)) {
        if (replacesManagedJar)
            m_pass.move(managedBackup, managedJar);
        return false;
    }
    if (!replacesManagedJar)
        m_pass.backUp(managedJar);
    m_placed.insert(jar.lowerId, name);
    m_result.note(u"Using the newer %1 %2 from mods/ (was %3)"_s.arg(jar.info.id, jar.info.version,
                                                                     managedVersion));
    return true;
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

// Only enabled jars at the top of mods/ are loaded, so only those are checked.
QString Reconciliation::minecraftReason(const Candidate &jar) const
{
    if (!jar.topLevel || jar.disabled || m_set.minecraft.isEmpty()
        || !jar.info.rejectsMinecraft(m_set.minecraft))
        return {};
    return u"%1 %2 is for Minecraft %3, not %4"_s.arg(
        jar.info.id, jar.info.version, jar.info.minecraft.join(" or "_L1), m_set.minecraft);
}

} // namespace

ModPrepResult reconcileModsFolder(const QString &modsDir, const ModsManifest &set,
                                  ModPlacements &placed, const QStringList &breaks,
                                  const QString &managedDir, ModPrepPass &pass)
{
    ModPrepResult result;
    if (!QFileInfo(modsDir).isDir())
        return result;
    const QSet<QString> removals = removalIds(set, breaks);
    Reconciliation reconciliation(set, placed, managedDir, pass, result);
    const QDir mods(modsDir);
    for (const QString &relativePath : candidatePaths(modsDir, pass.removedRoot())) {
        Candidate jar;
        jar.relativePath = relativePath;
        jar.path = mods.filePath(relativePath);
        jar.info = pass.modInfo(jar.path);
        if (jar.info.id.isEmpty())
            continue;
        jar.lowerId = jar.info.id.toLower();
        jar.topLevel = !relativePath.contains(u'/');
        jar.disabled = relativePath.endsWith(".disabled"_L1, Qt::CaseInsensitive);
        if (!reconciliation.handle(jar, removals))
            break;
    }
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
