#pragma once

#include "content/ContentMetaCache.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What one instance holds of one Modrinth project type, so the browse page can mark a project as
// installed without asking Modrinth about every result: the projects and SHA-1s of its files,
// and, for files whose project is unknown, their names and Fabric mod ids. Held by value by the
// window for the browse target. GUI thread, except scanFiles(), which runs on any thread.
class InstalledIndex
{
public:
    // One file or folder found by a scan.
    struct File {
        QString nameLower; // file name without ".disabled", lower-cased
        QString modIdLower; // Fabric mod id of a jar, lower-cased; empty otherwise
        QString sha1;       // empty for folders and unreadable files
    };
    // A scan's findings before the caches are consulted; hashes are the ones it had to compute.
    struct Scan {
        QList<File> files;
        QHash<QString, QString> newHashes; // FileHashCache keys to SHA-1s
    };

    // Lists folder (the instance's folder of the type's kind; for mods also the managed mod set's
    // jars two levels above it) and reads what it needs; knownHashes spares re-reading files.
    // Any thread.
    static Scan scanFiles(const QString &projectType, const QString &folder,
                          const QHash<QString, QString> &knownHashes);

    // Replaces the index with a scan; returns the SHA-1s the meta cache knows no project for.
    QStringList adopt(const QString &instanceId, const QString &projectType, const Scan &scan,
                      const ContentMetaCache &meta);
    void clear();

    // A lookup started for the index; a reply carrying an older serial is stale.
    int beginLookup() { return ++m_serial; }
    // Takes a /version_files reply for the lookup with that serial, instance and type into the
    // index and the meta cache; false (and nothing stored) for a stale reply.
    bool applyLookup(int serial, const QString &instanceId, const QString &projectType,
                     const QJsonObject &reply, ContentMetaCache &meta);
    // Projects learned elsewhere for hashes among the index's files.
    void learnProjects(const QHash<QString, QString> &projectBySha1);
    // A file an install has just put in place.
    void noteInstalled(const QString &instanceId, const QString &projectType,
                       const QString &fileName, const QJsonObject &hit, const QString &sha1);

    // Whether a search hit ("project_id", "slug") is installed. sha1 and fileName describe the
    // file an install is about to write; given a sha1, only the project and the hash decide, so
    // an install is never refused on a name alone.
    bool isInstalled(const QJsonObject &hit, const QString &projectType, const QString &sha1 = {},
                     const QString &fileName = {}) const;

    bool describes(const QString &instanceId, const QString &projectType) const;
    QString instanceId() const { return m_instanceId; }
    QString projectType() const { return m_projectType; }
    bool ready() const { return m_ready; }

private:
    bool matchesByName(const QString &slug) const;

    QString m_instanceId;
    QString m_projectType;
    QList<File> m_files;
    QSet<QString> m_projectIds;
    QSet<QString> m_sha1s;
    QHash<QString, QString> m_projectBySha1;
    bool m_ready = false;
    int m_serial = 0;
};
