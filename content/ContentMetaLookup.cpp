/*
 * Runs a chain of up to three asynchronous requests and writes each reply into the shared cache.
 * start() stores the version facts, askProjects() adds title and icon to them, and askUpdates()
 * compares the offered versions with the version ids stored by the first step, so the order
 * matters. What a chain needs later travels in the captures of its lambdas, not in members, which
 * keeps overlapping chains apart. A failed first or second request ends the chain without calling
 * finished.
 */
#include "content/ContentMetaLookup.h"

#include "content/ModrinthService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// A member that from lacks leaves to as it was. Inserting its undefined value instead would make
// QJsonObject remove toKey.
void copyMember(QJsonObject &to, const QString &toKey, const QJsonObject &from,
                QLatin1StringView fromKey)
{
    if (from.contains(fromKey))
        to.insert(toKey, from.value(fromKey));
}

} // namespace

ContentMetaLookup::ContentMetaLookup(ModrinthService &service, ContentMetaCache &cache,
                                     QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_cache(cache)
{
}

void ContentMetaLookup::start(const QStringList &unknown, const QStringList &known,
                              const ContentMetaCache::Target &target, ProjectsLearned learned,
                              Finished finished)
{
    // Nothing to identify, so the chain begins at its last step. With both lists empty no request
    // is sent and finished is not called.
    if (unknown.isEmpty()) {
        if (!known.isEmpty())
            askUpdates(known, target, std::move(finished));
        return;
    }
    // asked() answers true from here on, and a failed reply does not undo that: the hashes then
    // keep their empty object.
    for (const QString &sha1 : unknown)
        m_cache.setMeta(sha1, {});
    // The QPointer turns null when this object is destroyed before the reply arrives, and the
    // lambda returns before it touches a member.
    m_service.versionFiles(
        unknown, [this, guard = QPointer(this), known, target, learned = std::move(learned),
                  finished = std::move(finished)](bool ok, const QJsonObject &reply) {
            // Stopping here also leaves the known hashes unmarked for their update check, so a
            // later start() can still take them.
            if (!guard || !ok)
                return;
            QHash<QString, QString> projectBySha1;
            for (auto it = reply.constBegin(); it != reply.constEnd(); ++it) {
                const QJsonObject version = it.value().toObject();
                QJsonObject meta;
                copyMember(meta, u"project_id"_s, version, "project_id"_L1);
                copyMember(meta, u"version_id"_s, version, "id"_L1);
                copyMember(meta, u"version_number"_s, version, "version_number"_L1);
                m_cache.setMeta(it.key(), meta);
                // A version without a project still gets an entry, with an empty id: askProjects()
                // leaves that id out of its request but passes the hash on to the update check.
                projectBySha1.insert(it.key(), version.value("project_id"_L1).toString());
            }
            if (learned)
                learned(projectBySha1);
            if (projectBySha1.isEmpty()) {
                if (!known.isEmpty())
                    askUpdates(known, target, finished);
                return;
            }
            askProjects(projectBySha1, known, target, finished);
        });
}

void ContentMetaLookup::askProjects(const QHash<QString, QString> &projectBySha1,
                                    const QStringList &known,
                                    const ContentMetaCache::Target &target, Finished finished)
{
    // Several files may belong to one project: hashes with the ids A, A and an empty one ask for A
    // alone.
    QStringList ids;
    for (const QString &id : projectBySha1)
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    ids.sort(); // the hash's order is arbitrary; a sorted request reads the same every time
    m_service.projects(ids, [this, guard = QPointer(this), projectBySha1, known, target,
                             finished = std::move(finished)](bool ok, const QJsonArray &reply) {
        if (!guard || !ok)
            return;
        QHash<QString, QJsonObject> projectById;
        for (const QJsonValue &project : reply)
            projectById.insert(project.toObject().value("id"_L1).toString(), project.toObject());
        for (auto it = projectBySha1.cbegin(); it != projectBySha1.cend(); ++it) {
            // Starts from the cached object, so that the version id and number stored by the first
            // step survive the write below.
            QJsonObject meta = m_cache.meta(it.key());
            const QJsonObject project = projectById.value(it.value());
            // copyMember() skips what the project lacks, so without these removals an older title
            // or icon in the cache would remain.
            meta.remove(u"title"_s);
            meta.remove(u"icon_url"_s);
            copyMember(meta, u"title"_s, project, "title"_L1);
            copyMember(meta, u"icon_url"_s, project, "icon_url"_L1);
            m_cache.setMeta(it.key(), meta);
        }
        // The hashes just identified come first, then the known ones not yet in the list, so each
        // hash is sent once.
        QStringList sha1s = projectBySha1.keys();
        sha1s.sort();
        for (const QString &sha1 : known)
            if (!sha1s.contains(sha1))
                sha1s.append(sha1);
        askUpdates(sha1s, target, finished);
    });
}

void ContentMetaLookup::askUpdates(const QStringList &sha1s,
                                   const ContentMetaCache::Target &target, Finished finished)
{
    // Marked before the reply, like the hashes in start(): a failed check leaves them marked with
    // no update stored.
    for (const QString &sha1 : sha1s)
        m_cache.markUpdateAsked(sha1, target);
    m_service.latestVersions(
        sha1s, target.loaders, target.gameVersion,
        [this, guard = QPointer(this), target,
         finished = std::move(finished)](bool ok, const QJsonObject &reply) {
            if (!guard)
                return;
            if (ok) {
                for (auto it = reply.constBegin(); it != reply.constEnd(); ++it) {
                    const QJsonObject version = it.value().toObject();
                    const QJsonObject meta = m_cache.meta(it.key());
                    // Without facts about the file there is no own version to compare with. If the
                    // file's version_id is "a", an offered "a" stores nothing and an offered "b"
                    // is kept as the update.
                    if (!meta.isEmpty()
                        && version.value("id"_L1).toString()
                               != meta.value("version_id"_L1).toString())
                        m_cache.setUpdate(it.key(), target, version);
                }
            }
            if (finished)
                finished();
        });
}
