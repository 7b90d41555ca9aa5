/*
 * Answers whether a search hit is already in an instance, from a scan of its folder and what is
 * known about each file's SHA-1. scanFiles() does the slow reading and touches no member; adopt()
 * then replaces the index and returns the hashes whose project still has to be asked for.
 * beginLookup() and applyLookup() bracket that question, while learnProjects() and noteInstalled()
 * add single facts in between. isInstalled() goes from strong evidence to weak: project id, then
 * hash, then names.
 */
#include "content/InstalledIndex.h"

#include "content/ContentFileNames.h"
#include "content/ContentKinds.h"
#include "content/ContentScan.h"
#include "content/FileHashCache.h"
#include "mods/FabricModInfo.h"
#include "net/FileHash.h"

#include <QDir>

using namespace Qt::StringLiterals;

InstalledIndex::Scan InstalledIndex::scanFiles(const QString &projectType, const QString &folder,
                                               const QHash<QString, QString> &knownHashes)
{
    const int kind = kindForProjectType(projectType);
    ContentEntries entries = scanContent(folder, kind);
    if (kind == ContentKind::mods) {
        // The maker's mod set lives outside the instance but counts as installed.
        const QString managed = QDir::cleanPath(folder + u"/../../.halvoran-managed/mods"_s);
        // cleanPath() resolves the two steps up as text: "/i/x/minecraft/mods" leads to
        // "/i/x/.halvoran-managed/mods". The jars found there are added to the same entries and
        // treated alike from here on.
        scanContentFolder(entries, kind, managed, {});
    }
    Scan scan;
    for (const ContentEntry &entry : entries) {
        File file{.nameLower = enabledFileNameLower(entry.path), .modIdLower = {}, .sha1 = {}};
        if (!entry.isFolder) {
            FabricModInfo info;
            if (kind == ContentKind::mods && FabricModInfo::readFromJar(entry.path, info))
                file.modIdLower = info.id.toLower();
            const QString key = FileHashCache::keyFor(entry);
            file.sha1 = knownHashes.value(key);
            // Only hashes computed here go into newHashes, under keys that fit
            // FileHashCache::store(). An unreadable file is left out, so a later scan tries it
            // again.
            if (file.sha1.isEmpty()) {
                file.sha1 = hashFileHex(entry.path, QCryptographicHash::Sha1);
                if (!file.sha1.isEmpty())
                    scan.newHashes.insert(key, file.sha1);
            }
        }
        scan.files.append(file);
    }
    return scan;
}

QStringList InstalledIndex::adopt(const QString &instanceId, const QString &projectType,
                                  const Scan &scan, const ContentMetaCache &meta)
{
    m_instanceId = instanceId;
    m_projectType = projectType;
    m_files = scan.files;
    m_projectIds.clear();
    m_sha1s.clear();
    m_projectBySha1.clear();
    m_ready = true;
    QStringList unknown;
    for (const File &file : std::as_const(m_files)) {
        if (file.sha1.isEmpty())
            continue;
        m_sha1s.insert(file.sha1);
        const QString project = meta.projectId(file.sha1);
        if (!project.isEmpty()) {
            m_projectIds.insert(project);
            // Two copies of one file have the same SHA-1, which is returned only once.
            m_projectBySha1.insert(file.sha1, project);
        } else if (!unknown.contains(file.sha1)) {
            unknown.append(file.sha1);
        }
    }
    return unknown;
}

void InstalledIndex::clear()
{
    // The serial survives the reset. Were it back at 0, the next beginLookup() could hand out a
    // number that a reply still under way carries, and applyLookup() would take that reply for a
    // current one.
    const int serial = m_serial;
    *this = InstalledIndex();
    m_serial = serial;
}

bool InstalledIndex::applyLookup(int serial, const QString &instanceId,
                                 const QString &projectType, const QJsonObject &reply,
                                 ContentMetaCache &meta)
{
    // Both tests are needed: the serial tells of a later lookup, while describes() tells of an
    // index cleared or adopted for another instance or type, since adopt() leaves the serial
    // alone.
    if (serial != m_serial || !describes(instanceId, projectType))
        return false;
    QHash<QString, QString> learned;
    for (auto it = reply.constBegin(); it != reply.constEnd(); ++it) {
        const QJsonObject version = it.value().toObject();
        // Starts from the facts already held for the hash and replaces three keys, so anything
        // else recorded there is written back with them.
        QJsonObject facts = meta.meta(it.key());
        facts.insert(u"project_id"_s, version.value("project_id"_L1));
        facts.insert(u"version_id"_s, version.value("id"_L1));
        facts.insert(u"version_number"_s, version.value("version_number"_L1));
        meta.setMeta(it.key(), facts);
        learned.insert(it.key(), version.value("project_id"_L1).toString());
    }
    learnProjects(learned);
    return true;
}

void InstalledIndex::learnProjects(const QHash<QString, QString> &projectBySha1)
{
    for (auto it = projectBySha1.cbegin(); it != projectBySha1.cend(); ++it) {
        // A hash outside the index is skipped, or a project without a file here would show as
        // installed.
        if (it.value().isEmpty() || !m_sha1s.contains(it.key()))
            continue;
        m_projectIds.insert(it.value());
        m_projectBySha1.insert(it.key(), it.value());
    }
}

void InstalledIndex::noteInstalled(const QString &instanceId, const QString &projectType,
                                   const QString &fileName, const QJsonObject &hit,
                                   const QString &sha1)
{
    if (!describes(instanceId, projectType))
        return;
    const QString project = hit.value("project_id"_L1).toString();
    if (!project.isEmpty())
        m_projectIds.insert(project);
    if (!sha1.isEmpty()) {
        m_sha1s.insert(sha1);
        if (!project.isEmpty())
            m_projectBySha1.insert(sha1, project);
    }
    // The slug takes the place of the mod id only when the hit names no project; matchesByName()
    // can then still find the file.
    m_files.append({.nameLower = enabledFileNameLower(fileName),
                    .modIdLower = project.isEmpty()
                                      ? hit.value("slug"_L1).toString().toLower()
                                      : QString(),
                    .sha1 = sha1});
}

bool InstalledIndex::isInstalled(const QJsonObject &hit, const QString &projectType,
                                 const QString &sha1, const QString &fileName) const
{
    if (projectType == "modpack"_L1 || !m_ready || m_projectType != projectType)
        return false;
    const QString project = hit.value("project_id"_L1).toString();
    if (!project.isEmpty() && m_projectIds.contains(project))
        return true;
    // Hashes from a scan are lower-case hex, so the given one is lowered to meet them.
    if (!sha1.isEmpty())
        return m_sha1s.contains(sha1.toLower());
    const QString name = enabledFileNameLower(sanitizeFileName(fileName));
    if (!name.isEmpty()) {
        // Folders and unreadable files have an empty SHA-1, which is never a key of
        // m_projectBySha1, so their names still count.
        for (const File &file : m_files)
            if (!m_projectBySha1.contains(file.sha1) && file.nameLower == name)
                return true;
    }
    return matchesByName(hit.value("slug"_L1).toString().toLower());
}

bool InstalledIndex::describes(const QString &instanceId, const QString &projectType) const
{
    return m_ready && m_instanceId == instanceId && m_projectType == projectType;
}

bool InstalledIndex::matchesByName(const QString &slug) const
{
    if (slug.isEmpty())
        return false;
    for (const File &file : m_files) {
        // A file whose project Modrinth named is that project, whatever it is called.
        if (m_projectBySha1.contains(file.sha1))
            continue;
        if (file.modIdLower == slug)
            return true;
        const QString &name = file.nameLower;
        if (name == slug || name == slug + ".jar"_L1 || name == slug + ".zip"_L1)
            return true;
        // A longer name must go on with a separator after the slug: for "maps", "maps-1.2.jar"
        // matches and "mapset.jar" doesn't. The size test keeps at() inside the name.
        if (name.size() > slug.size() && name.startsWith(slug)
            && QStringView(u"+-._").contains(name.at(slug.size())))
            return true;
    }
    return false;
}
