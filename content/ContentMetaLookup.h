#pragma once

#include "content/ContentMetaCache.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ModrinthService;

// Finds Modrinth's facts about content files by SHA-1 and stores them in the meta cache, in a
// chain of three calls: the versions of the files (project, version id and number), their
// projects (title, icon), then the newest version for the instance's game version and loaders,
// kept as an update when it is not the file's own. GUI thread; several chains may run at once,
// sharing only the cache. The caller keeps the service and the cache alive longer than itself.
class ContentMetaLookup : public QObject
{
public:
    // Called with the projects the first reply named, keyed by hash.
    using ProjectsLearned = std::function<void(const QHash<QString, QString> &projectBySha1)>;
    // Called once at the end of a chain that reached its update check, whatever that answered.
    using Finished = std::function<void()>;

    ContentMetaLookup(ModrinthService &service, ContentMetaCache &cache, QObject *parent = nullptr);

    // unknown: hashes the cache has not asked about; each is marked asked before the request, so
    // no other chain sends it. known: hashes with a known project whose update for target was
    // not asked yet; they skip to the update check.
    void start(const QStringList &unknown, const QStringList &known,
               const ContentMetaCache::Target &target, ProjectsLearned learned, Finished finished);

private:
    void askProjects(const QHash<QString, QString> &projectBySha1, const QStringList &known,
                     const ContentMetaCache::Target &target, Finished finished);
    void askUpdates(const QStringList &sha1s, const ContentMetaCache::Target &target,
                    Finished finished);

    ModrinthService &m_service;
    ContentMetaCache &m_cache;
};
