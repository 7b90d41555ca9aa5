#include "mods/PlacedModsRecord.h"

#include "core/FileTree.h"
#include "core/JsonFile.h"
#include "core/PortableNames.h"
#include "mods/ModPrepPass.h"
#include "mods/ModPrepResult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A set holds a handful of jars, about 150 bytes each in the record; a larger file was not
// written by the launcher and is not read.
constexpr qint64 recordMaxBytes = 1024 * 1024;

// The record lies in the instance's folder, which packs and players write to as well: a claim
// may only name a jar directly in the mods folder.
bool isClaimableName(const QString &name)
{
    return PortableNames::isPortable(name) && isModJarName(name)
           && !name.endsWith(disabledSuffix, Qt::CaseInsensitive);
}

// Claims name enabled jars; the player may have switched one off since.
QString claimedName(const QString &name)
{
    return name.endsWith(disabledSuffix, Qt::CaseInsensitive) ? name.chopped(disabledSuffix.size())
                                                              : name;
}

// A path below a folder, of names that every system holds as they are: never "..", never
// absolute, never another separator.
bool isRelativeBelow(const QString &path)
{
    const QStringList parts = path.split(u'/');
    return std::all_of(parts.cbegin(), parts.cend(),
                       [](const QString &part) { return PortableNames::isPortable(part); });
}

// What an "aside" entry may name: a jar below the mods folder, and a path below the backup
// folder.
bool isNotableAside(const QString &file, const QString &backup)
{
    return isRelativeBelow(file) && isModJarName(QFileInfo(file).fileName())
           && isRelativeBelow(backup);
}

} // namespace

PlacedModsRecord::PlacedModsRecord(const QString &modsDir)
    : m_modsDir(modsDir)
    , m_removedRoot(absoluteCleanPath(removedModsDir(modsDir)))
{
    const QString path = pathFor(modsDir);
    const QFileInfo file(path);
    if (FileTree::isLink(file) || file.size() > recordMaxBytes)
        return;
    const std::optional<QJsonObject> record = readJsonFile(path);
    if (!record)
        return;
    const QJsonArray placed = record->value("placed"_L1).toArray();
    for (const QJsonValue &entry : placed) {
        const QString name = entry["file"_L1].toString();
        const QString digest = entry["sha256"_L1].toString().toLower();
        if (isClaimableName(name) && isSha256Hex(digest))
            m_claims.insert(name, digest);
    }
    // Records of earlier builds have no "aside", and of some builds no "mod" in it.
    const QJsonArray aside = record->value("aside"_L1).toArray();
    for (const QJsonValue &entry : aside) {
        Aside jar{entry["file"_L1].toString(), entry["backup"_L1].toString(), std::nullopt};
        if (const QJsonValue mod = entry["mod"_L1]; mod.isString())
            jar.forMod = mod.toString().toLower();
        if (isNotableAside(jar.file, jar.backup))
            m_asides.append(jar);
    }
}

QString PlacedModsRecord::pathFor(const QString &modsDir)
{
    return QDir::cleanPath(modsDir + u"/../.halvoran-placed-mods.json"_s);
}

void PlacedModsRecord::claim(const QString &name)
{
    if (isClaimableName(name))
        claim(name, fileSha256(QDir(m_modsDir).filePath(name)));
}

void PlacedModsRecord::claim(const QString &name, const QString &digest)
{
    if (!isClaimableName(name) || digest.isEmpty())
        return;
    m_claims.insert(name, digest.toLower());
    m_changed = true;
}

QStringList PlacedModsRecord::checkClaims()
{
    return keepPlaced(true);
}

QStringList PlacedModsRecord::forgetRemoved()
{
    return keepPlaced(false);
}

bool PlacedModsRecord::holdsClaimedBytes(const QString &name) const
{
    const auto claim = m_claims.constFind(claimedName(name));
    return claim != m_claims.cend() && fileSha256(QDir(m_modsDir).filePath(name)) == *claim;
}

QStringList PlacedModsRecord::keepPlaced(bool compareBytes)
{
    QStringList present;
    for (auto claim = m_claims.begin(); claim != m_claims.end();) {
        const QString name = placedName(claim.key(), compareBytes ? claim.value() : QString());
        if (name.isEmpty()) {
            claim = m_claims.erase(claim);
            m_changed = true;
            continue;
        }
        present.append(name);
        ++claim;
    }
    return present;
}

void PlacedModsRecord::release(const QString &name)
{
    if (m_claims.remove(claimedName(name)) > 0)
        m_changed = true;
}

bool PlacedModsRecord::takingAside(const QString &relativePath, const QString &backupPath,
                                   const QString &forMod, QString *error)
{
    if (holdsClaimedBytes(relativePath))
        return true; // the set's own jar: nothing to bring back
    const QString backup = QDir(m_removedRoot).relativeFilePath(absoluteCleanPath(backupPath));
    if (!isNotableAside(relativePath, backup)) {
        // It could not be found again to come back.
        if (error)
            *error = u"its name can't be noted to put it back later"_s;
        return false;
    }
    if (m_claims.remove(claimedName(relativePath)) > 0)
        m_changed = true; // the player changed it since: theirs now
    m_asides.append({relativePath, backup, forMod.toLower()});
    m_changed = true;
    if (save(error))
        return true;
    m_asides.removeLast();
    return false;
}

void PlacedModsRecord::forgetAside(const Aside &aside)
{
    const qsizetype before = m_asides.size();
    m_asides.removeIf([&aside](const Aside &jar) { return jar.backup == aside.backup; });
    if (m_asides.size() != before)
        m_changed = true;
}

bool PlacedModsRecord::save(QString *error)
{
    if (!m_changed)
        return true;
    const QString path = pathFor(m_modsDir);
    if (FileTree::isLink(QFileInfo(path))) {
        // Writing would replace what the link points to, which is not the launcher's.
        if (error)
            *error = linkRefusal(path);
        return false;
    }
    if (m_claims.isEmpty() && m_asides.isEmpty()) {
        QFile record(path);
        if (!FileTree::entryExists(path) || record.remove()) {
            m_changed = false;
            return true;
        }
        if (error)
            *error = record.errorString();
        return false;
    }
    QJsonArray placed;
    for (auto claim = m_claims.cbegin(); claim != m_claims.cend(); ++claim)
        placed.append(QJsonObject{{u"file"_s, claim.key()}, {u"sha256"_s, claim.value()}});
    QJsonArray aside;
    for (const Aside &jar : std::as_const(m_asides)) {
        QJsonObject entry{{u"file"_s, jar.file}, {u"backup"_s, jar.backup}};
        if (jar.forMod)
            entry.insert(u"mod"_s, *jar.forMod);
        aside.append(entry);
    }
    if (!writeJsonFile(path, QJsonObject{{u"placed"_s, placed}, {u"aside"_s, aside}},
                       Platform::FileAccess::Default, error))
        return false;
    m_changed = false;
    return true;
}

QString PlacedModsRecord::placedName(const QString &name, const QString &digest) const
{
    const QDir mods(m_modsDir);
    for (const QString &candidate : {name, QString(name + disabledSuffix)}) {
        const QString path = mods.filePath(candidate);
        if (FileTree::isRegularFile(path) && (digest.isEmpty() || fileSha256(path) == digest))
            return candidate;
    }
    return {};
}
