#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

class FakeServer;
struct FakeReply;
struct FakeRequest;

// Modrinth's API and file CDN on a FakeServer, at the routes HALVORAN_SERVICES_BASE gives them
// ("/modrinth/v2/..." and "/modrinth-cdn/..."): search with paging and the project-type facet,
// version_files, projects, version_files/update, a project's versions, CDN files and icons. It
// answers from a catalogue the test fills and logs every call with its query values and JSON body
// decoded. Faults come from the server's scripts or answer filter (FaultScript).
class FakeModrinth
{
public:
    struct Call {
        QByteArray method;
        QString route; // below the API prefix ("/version_files") or "cdn"
        QMap<QString, QString> query; // decoded values
        QJsonObject body;
    };

    explicit FakeModrinth(FakeServer &server);

    // A project of the catalogue: "id", "slug", "title", "project_type" and whatever else a
    // test wants answered ("icon_url", "author", "description", ...).
    void addProject(const QJsonObject &project);
    // A version with one primary file served from the CDN with these bytes; returns the version
    // object as the fake answers it (files with url, filename, primary, hashes.sha1 and size).
    QJsonObject addVersion(const QString &projectId, const QString &versionId,
                           const QString &versionNumber, const QString &fileName,
                           const QByteArray &bytes, const QStringList &loaders,
                           const QStringList &gameVersions);
    // A version object taken as it stands (its files are not served).
    void addVersionObject(const QString &projectId, const QJsonObject &version);
    // Serves bytes on the CDN under path (no leading "/") and returns the address.
    QString serveCdnFile(const QString &path, const QByteArray &bytes);
    // Serves bytes as a modpack's file on an allowed host ("<base>/pack-hosts/<host>/<path>")
    // and returns the address.
    QString servePackHostFile(const QString &host, const QString &path, const QByteArray &bytes);
    // A modpack version whose one primary file is the ".mrpack" archive pack on the CDN
    // ("loaders" ["mrpack"], "mrpack_loaders" ["fabric"]); returns the version object.
    QJsonObject addModpackVersion(const QString &projectId, const QString &versionId,
                                  const QString &fileName, const QByteArray &pack);

    // The catalogue of the real answers in folder (projects and search hits), each project with
    // one generated version, made-up resource packs, data packs and shaders with one version
    // each, and one generated modpack ("generated-pack"), for shell checks and the screenshot
    // tours through fake-services. Every version is for 1.21.11 and 1.21.4.
    void seedFromFixtures(const QString &folder);

    QString apiBase() const;
    QString cdnPrefix() const;
    QList<Call> calls() const { return m_calls; }
    QList<Call> calls(const QString &route) const;
    void clearCalls() { m_calls.clear(); }

private:
    void seedGeneratedProjects();
    void seedGeneratedPack();
    FakeReply api(const FakeRequest &request);
    FakeReply search(const Call &call) const;
    FakeReply versionFiles(const Call &call) const;
    FakeReply projects(const Call &call) const;
    FakeReply latestVersions(const Call &call) const;
    FakeReply projectVersions(const QString &projectId, const Call &call) const;
    QJsonObject versionOfHash(const QString &sha1, QString *projectId = nullptr) const;
    QList<QJsonObject> matchingVersions(const QString &projectId, const QStringList &loaders,
                                        const QStringList &gameVersions) const;

    FakeServer &m_server;
    QList<QJsonObject> m_projects;
    QMap<QString, QList<QJsonObject>> m_versions; // per project, oldest first
    QList<Call> m_calls;
};
