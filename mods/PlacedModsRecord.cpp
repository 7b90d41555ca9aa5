#include "mods/PlacedModsRecord.h"

#include "core/FileTree.h"
#include "core/JsonFile.h"
#include "core/PortableNames.h"
#include "mods/ModPrepPass.h"
#include "mods/ModPrepResult.h"
#include "mods/ModsManifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A claim takes about 150 bytes, a jar taken aside up to about 1 KiB with the longest names: room
// for some 16,000 of the player's jars. The launcher writes no larger record, and reads none.
constexpr qint64 recordMaxMiB = 16;
constexpr qint64 recordMaxBytes = recordMaxMiB * 1024 * 1024;

// The "formatVersion" of the records this build writes; earlier builds wrote none.
constexpr int recordFormat = 2;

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
{
    const QString path = pathFor(modsDir);
    const QFileInfo file(path);
    if (FileTree::isLink(file))
        return;
    const std::optional<QJsonObject> record =
        file.size() > recordMaxBytes ? std::nullopt : readJsonFile(path);
    if (!record) {
        // What it listed is lost; the next save puts a record that can be read in its place.
        m_unreadable = FileTree::entryExists(path);
        m_changed = m_unreadable;
        return;
    }
    // An earlier build's claim may be a jar it found in place, the player's own download of the
    // set's file, and its empty mod a copy of a set jar it took aside by its bytes: neither can
    // be told from the set's own, so they are taken as the player's.
    const bool earlierBuild = record->value("formatVersion"_L1).toInt() < recordFormat;
    const QJsonArray placed = record->value("placed"_L1).toArray();
    for (const QJsonValue &entry : placed) {
        const QString name = entry["file"_L1].toString();
        const Claim claim{entry["sha256"_L1].toString().toLower(),
                          earlierBuild || entry["adopted"_L1].toBool()};
        if (isClaimableName(name) && isSha256Hex(claim.digest))
            m_claims.insert(name, claim);
    }
    // Records of earlier builds have no "aside", and of some builds no "mod" in it.
    const QJsonArray aside = record->value("aside"_L1).toArray();
    for (const QJsonValue &entry : aside) {
        Aside jar{entry["file"_L1].toString(), entry["backup"_L1].toString(), std::nullopt};
        if (const QJsonValue mod = entry["mod"_L1];
            mod.isString() && !(earlierBuild && mod.toString().isEmpty()))
            jar.forMod = mod.toString().toLower();
        if (isNotableAside(jar.file, jar.backup))
            m_asides.append(jar);
    }
    m_setCopiesTold = record->value("setCopiesTold"_L1).toBool();
}

QString PlacedModsRecord::pathFor(const QString &modsDir)
{
    return QDir::cleanPath(modsDir + u"/../.halvoran-placed-mods.json"_s);
}

void PlacedModsRecord::claim(const QString &name)
{
    if (isClaimableName(name))
        claim(name, {fileSha256(QDir(m_modsDir).filePath(name)), false});
}

void PlacedModsRecord::adopt(const QString &name)
{
    if (isClaimableName(name) && !claims(name))
        claim(name, {fileSha256(QDir(m_modsDir).filePath(name)), true});
}

void PlacedModsRecord::claim(const QString &name, const Claim &entry)
{
    if (entry.digest.isEmpty())
        return;
    m_claims.insert(name, entry);
    m_changed = true;
}

bool PlacedModsRecord::adopted(const QString &name) const
{
    return m_claims.value(claimedName(name)).adopted;
}

QStringList PlacedModsRecord::claimedDigests() const
{
    QStringList digests;
    for (const Claim &claim : m_claims)
        digests.append(claim.digest);
    return digests;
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
    return claim != m_claims.cend() && fileSha256(QDir(m_modsDir).filePath(name)) == claim->digest;
}

QStringList PlacedModsRecord::keepPlaced(bool compareBytes)
{
    QStringList present;
    for (auto claim = m_claims.begin(); claim != m_claims.end();) {
        const QString name =
            placedName(claim.key(), compareBytes ? claim.value().digest : QString());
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

qsizetype PlacedModsRecord::takingAside(const QList<Aside> &jars, QString *error)
{
    const QMap<QString, Claim> claimsBefore = m_claims;
    const qsizetype listedBefore = m_asides.size();
    qsizetype firstListed = -1;
    QString refusal;
    qsizetype cleared = 0;
    for (; cleared < jars.size(); ++cleared) {
        const Aside &jar = jars.at(cleared);
        if (!adopted(jar.file) && holdsClaimedBytes(jar.file))
            continue; // the set's own jar: nothing to bring back
        if (!isNotableAside(jar.file, jar.backup)) {
            // It could not be found again to come back.
            refusal = u"its name can't be noted to put it back later"_s;
            break;
        }
        m_claims.remove(claimedName(jar.file)); // changed since, or adopted: the player's
        m_asides.append({jar.file, jar.backup, jar.forMod.value_or(QString()).toLower()});
        if (firstListed < 0)
            firstListed = cleared;
    }
    if (firstListed >= 0) {
        m_changed = true;
        if (!save(error)) {
            m_claims = claimsBefore;
            m_asides.resize(listedBefore);
            return firstListed;
        }
    }
    if (error && !refusal.isEmpty())
        *error = refusal;
    return cleared;
}

void PlacedModsRecord::forgetAside(const Aside &aside)
{
    const qsizetype before = m_asides.size();
    m_asides.removeIf([&aside](const Aside &jar) { return jar.backup == aside.backup; });
    if (m_asides.size() != before)
        m_changed = true;
}

void PlacedModsRecord::markEarlierSetCopiesTold(Write write)
{
    if (m_setCopiesTold)
        return;
    m_setCopiesTold = true;
    if (write == Write::Now)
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
    // With no backups, there is nothing to be told of.
    const bool noted = m_setCopiesTold && FileTree::entryExists(removedModsDir(m_modsDir));
    if (m_claims.isEmpty() && m_asides.isEmpty() && !noted) {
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
    for (auto claim = m_claims.cbegin(); claim != m_claims.cend(); ++claim) {
        QJsonObject entry{{u"file"_s, claim.key()}, {u"sha256"_s, claim->digest}};
        if (claim->adopted)
            entry.insert(u"adopted"_s, true);
        placed.append(entry);
    }
    QJsonArray aside;
    for (const Aside &jar : std::as_const(m_asides)) {
        QJsonObject entry{{u"file"_s, jar.file}, {u"backup"_s, jar.backup}};
        if (jar.forMod)
            entry.insert(u"mod"_s, *jar.forMod);
        aside.append(entry);
    }
    QJsonObject record{
        {u"formatVersion"_s, recordFormat}, {u"placed"_s, placed}, {u"aside"_s, aside}};
    if (m_setCopiesTold)
        record.insert(u"setCopiesTold"_s, true);
    const QByteArray bytes = QJsonDocument(record).toJson();
    if (bytes.size() > recordMaxBytes) {
        if (error)
            *error =
                u"it would be larger than the %1 MiB that Halvoran reads back"_s.arg(recordMaxMiB);
        return false;
    }
    if (!Platform::writeFileAtomically(path, bytes, Platform::FileAccess::Default, error))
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
