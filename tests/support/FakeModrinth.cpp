/*
 * Answers Modrinth API and CDN requests from an in-memory catalogue of JSON objects. The
 * constructor registers one prefix handler, through which api() logs a request and then picks the
 * answer by method and route; CDN and pack-host files get an exact route of their own that holds
 * their bytes. The add and seed methods fill m_projects and m_versions, which the const answer
 * methods only read. The SHA-1 in a version's file entry ties the served bytes to the catalogue:
 * the lookup and update answers start from it. The handlers capture this object, so it must live
 * as long as the server may call them.
 */
#include "FakeModrinth.h"

#include "FakeReply.h"
#include "FakeServer.h"
#include "ImageBytes.h"
#include "PackArchive.h"
#include "ZipBuilder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Has no trailing slash: the constructor adds one to register a prefix route, and api() cuts off
// only this much, so "/modrinth/v2/search" is logged and matched as "/search".
const QString apiPrefix = u"/modrinth/v2"_s;
const QString cdnRoute = u"/modrinth-cdn/"_s;

FakeReply json(const QJsonDocument &document)
{
    return FakeReply::ok(document.toJson(QJsonDocument::Compact), "application/json");
}

// An element that is not a string becomes an empty string instead of being dropped, so the list is
// as long as the array.
QStringList stringList(const QJsonArray &array)
{
    QStringList values;
    for (const QJsonValue &value : array)
        values.append(value.toString());
    return values;
}

// A query value that holds a JSON array of strings; empty when absent or malformed.
QStringList jsonListValue(const QMap<QString, QString> &query, const QString &key)
{
    // A failed parse gives a null document, whose array() is empty. What an empty list means is up
    // to the caller: overlaps() takes it as no filter, projects() as no project wanted.
    return stringList(QJsonDocument::fromJson(query.value(key).toUtf8()).array());
}

// The game versions every seeded project has a version for: the fake's own version lists offer
// both, and the screenshot tours create and browse instances of each.
const QStringList seededGameVersions{u"1.21.11"_s, u"1.21.4"_s};

// Made-up projects of the kinds the real answers lack, so that every tab of the browse page
// finds something to show and install.
struct GeneratedProject {
    // The key of the project's versions in m_versions and the stem of its version id
    // ("genrp001-v1"), so it must be unique in the catalogue.
    const char *id;
    const char *slug;
    const char *title;
    const char *type;
    // Used twice: as the version's loader, which the loader filter compares, and as a second entry
    // of the project's categories.
    const char *loader;
    const char *category;
    const char *fileName;
    int downloads;
    QRgb iconColour;
    // Pasted unescaped into the JSON text of pack.mcmeta and read as Latin-1 for the project, so
    // keep it to ASCII without quotes or backslashes.
    const char *description;
};

const GeneratedProject generatedProjects[] = {
    {"genrp001", "clear-glass", "Clear Glass", "resourcepack", "minecraft", "decoration",
     "clear-glass-1.0.0.zip", 1843200, 0xff5fb3d9,
     "Frameless, see-through glass and panes for every colour."},
    {"genrp002", "mellow-skies", "Mellow Skies", "resourcepack", "minecraft", "environment",
     "mellow-skies-1.0.0.zip", 96400, 0xfff2a65a, "Softer sunsets, calmer clouds and a gentler moon."},
    {"gendp001", "homestead-tweaks", "Homestead Tweaks", "datapack", "datapack", "game-mechanics",
     "homestead-tweaks-1.0.0.zip", 512300, 0xff7bc67b,
     "Small farming and building comforts for survival worlds."},
    {"gendp002", "trade-ledger", "Trade Ledger", "datapack", "datapack", "economy",
     "trade-ledger-1.0.0.zip", 38100, 0xffc9a66b, "Villagers remember the trades you made with them."},
    {"gensh001", "lumen-shaders", "Lumen Shaders", "shader", "iris", "atmosphere",
     "lumen-shaders-1.0.0.zip", 2210000, 0xff9b7bea, "Warm light, soft shadows and waving leaves."},
    {"gensh002", "dusk-lights", "Dusk Lights", "shader", "iris", "lightweight",
     "dusk-lights-1.0.0.zip", 154000, 0xffe07a9b, "A light shader pack for older graphics cards."},
};

// True when at least one offered value is wanted. The two empty cases differ: nothing wanted
// matches anything, while nothing offered fails any real filter.
bool overlaps(const QStringList &wanted, const QJsonArray &offered)
{
    if (wanted.isEmpty())
        return true;
    for (const QJsonValue &value : offered)
        if (wanted.contains(value.toString()))
            return true;
    return false;
}

} // namespace

FakeModrinth::FakeModrinth(FakeServer &server)
    : m_server(server)
{
    // The trailing slash makes this a prefix route, so every path below it reaches api() unless a
    // script or a more exact route takes it first.
    server.handle(apiPrefix + u'/', [this](const FakeRequest &request) { return api(request); });
}

void FakeModrinth::addProject(const QJsonObject &project)
{
    // Ids are not checked for duplicates: a second project with the same id shows up beside the
    // first in searches and in the projects answer.
    m_projects.append(project);
}

QJsonObject FakeModrinth::addVersion(const QString &projectId, const QString &versionId,
                                     const QString &versionNumber, const QString &fileName,
                                     const QByteArray &bytes, const QStringList &loaders,
                                     const QStringList &gameVersions)
{
    // The three-argument arg() fills the places in one pass, so a "%1" inside a file name stays as
    // it is.
    const QString url = serveCdnFile(
        u"data/%1/versions/%2/%3"_s.arg(projectId, versionId, fileName), bytes);
    // Size and SHA-1 are computed from the same bytes the CDN route serves, so a download passes a
    // client's check and its hash leads back to this version.
    const QJsonObject file{
        {u"url"_s, url},
        {u"filename"_s, fileName},
        {u"primary"_s, true},
        {u"size"_s, bytes.size()},
        {u"hashes"_s,
         QJsonObject{{u"sha1"_s, QString::fromLatin1(QCryptographicHash::hash(
                                                         bytes, QCryptographicHash::Sha1)
                                                         .toHex())}}},
    };
    const QJsonObject version{
        {u"id"_s, versionId},
        {u"project_id"_s, projectId},
        {u"version_number"_s, versionNumber},
        {u"name"_s, versionNumber},
        {u"loaders"_s, QJsonArray::fromStringList(loaders)},
        {u"game_versions"_s, QJsonArray::fromStringList(gameVersions)},
        {u"files"_s, QJsonArray{file}},
    };
    addVersionObject(projectId, version);
    return version;
}

void FakeModrinth::addVersionObject(const QString &projectId, const QJsonObject &version)
{
    // Appending keeps the list oldest first, the order matchingVersions() relies on when it walks
    // it backwards. The project need not be in m_projects; the list is created on first use.
    m_versions[projectId].append(version);
}

QString FakeModrinth::serveCdnFile(const QString &path, const QByteArray &bytes)
{
    const QString route = cdnRoute + path;
    // The bytes are captured by value, so the route keeps answering after the caller's array is
    // gone.
    m_server.handle(route, [this, bytes](const FakeRequest &request) {
        // Logged as plain "cdn" without the path, so calls("cdn") counts icons and version files
        // together.
        m_calls.append({request.method, u"cdn"_s, {}, {}});
        return FakeReply::ok(bytes, "application/octet-stream");
    });
    // The address is built now from the server's current host and port, so the server must already
    // be listening when files are added; a later change of port would leave old addresses in the
    // catalogue.
    return cdnPrefix() + path;
}

QString FakeModrinth::servePackHostFile(const QString &host, const QString &path,
                                        const QByteArray &bytes)
{
    // The host becomes part of the path, which lets one local server stand in for several hosts.
    // The log keeps them apart: a file of "github.com" is logged as "pack-host github.com".
    const QString route = u"/pack-hosts/"_s + host + u'/' + path;
    m_server.handle(route, [this, host, bytes](const FakeRequest &request) {
        m_calls.append({request.method, u"pack-host "_s + host, {}, {}});
        return FakeReply::ok(bytes, "application/octet-stream");
    });
    return m_server.baseUrl().toString(QUrl::StripTrailingSlash) + route;
}

QJsonObject FakeModrinth::addModpackVersion(const QString &projectId, const QString &versionId,
                                            const QString &fileName, const QByteArray &pack)
{
    // addVersion() does the work of serving the archive and hashing it, but it also stores the
    // version before the extra key can be set. The version is offered for 1.21.11 alone, so a
    // filter for just 1.21.4 skips it.
    QJsonObject version = addVersion(projectId, versionId, u"1.0.0"_s, fileName, pack,
                                     {u"mrpack"_s}, {u"1.21.11"_s});
    // Removes the entry addVersion() has just appended. The catalogue holds its own copy of the
    // object, so changing version alone would not reach it, and leaving the entry would list the
    // version twice.
    m_versions[projectId].removeLast();
    version.insert(u"mrpack_loaders"_s, QJsonArray{u"fabric"_s});
    addVersionObject(projectId, version);
    return version;
}

void FakeModrinth::seedFromFixtures(const QString &folder)
{
    // A file that can't be opened or parsed gives a null document, which reads as an empty array
    // or object below. Seeding then goes on with the generated projects alone instead of failing.
    const auto read = [&folder](const QString &name) {
        QFile file(folder + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll())
                                              : QJsonDocument();
    };
    QList<QJsonObject> projects;
    for (const QJsonValue &project : read(u"projects-by-ids.json"_s).array())
        projects.append(project.toObject());
    for (const QJsonValue &hit : read(u"search-aternos.json"_s).object().value("hits"_L1).toArray()) {
        QJsonObject project = hit.toObject();
        // Search hits name their id "project_id", while the catalogue looks projects up by "id",
        // so the value is copied over.
        project.insert(u"id"_s, project.value("project_id"_L1));
        projects.append(project);
    }
    for (const QJsonObject &project : std::as_const(projects)) {
        const QString id = project.value("id"_L1).toString();
        addProject(project);
        // The id is part of the bytes to give each project's file its own SHA-1. With equal bytes,
        // versionOfHash() would find the same project for all of them.
        addVersion(id, id + u"-v1"_s, u"1.0.0"_s,
                   project.value("slug"_L1).toString() + u"-1.0.0.jar"_s,
                   "generated bytes of " + id.toUtf8(), {u"fabric"_s}, seededGameVersions);
    }
    seedGeneratedProjects();
    seedGeneratedPack();
}

void FakeModrinth::seedGeneratedProjects()
{
    for (const GeneratedProject &generated : generatedProjects) {
        const QString id = QString::fromLatin1(generated.id);
        const QString loader = QString::fromLatin1(generated.loader);
        // serveCdnFile() runs while this object is being built: it registers the icon's route and
        // returns the address stored as "icon_url".
        addProject({{u"id"_s, id},
                    {u"slug"_s, QString::fromLatin1(generated.slug)},
                    {u"title"_s, QString::fromLatin1(generated.title)},
                    {u"project_type"_s, QString::fromLatin1(generated.type)},
                    {u"author"_s, u"halvoran-tests"_s},
                    {u"description"_s, QString::fromLatin1(generated.description)},
                    {u"categories"_s, QJsonArray{QString::fromLatin1(generated.category), loader}},
                    {u"versions"_s, QJsonArray::fromStringList(seededGameVersions)},
                    {u"downloads"_s, generated.downloads},
                    {u"date_modified"_s, u"2025-12-01T10:00:00Z"_s},
                    {u"icon_url"_s, serveCdnFile(u"data/%1/icon.png"_s.arg(id),
                                                 plainPng(QSize(64, 64),
                                                          QColor::fromRgb(generated.iconColour)))}});
        // A pack the content tab can read: its description in pack.mcmeta.
        const QByteArray meta = R"({"pack":{"pack_format":46,"description":")"
                                + QByteArray(generated.description) + R"("}})";
        // The archive holds nothing but pack.mcmeta. Since the descriptions differ, so do the
        // archives and their hashes, which keeps lookups by hash unambiguous.
        addVersion(id, id + u"-v1"_s, u"1.0.0"_s, QString::fromLatin1(generated.fileName),
                   ZipBuilder().addDeflated("pack.mcmeta", meta).build(), {loader},
                   seededGameVersions);
    }
}

void FakeModrinth::seedGeneratedPack()
{
    const QString id = u"genpack1"_s;
    addProject({{u"id"_s, id},
                {u"slug"_s, u"generated-pack"_s},
                {u"title"_s, u"Generated Pack"_s},
                {u"project_type"_s, u"modpack"_s},
                {u"author"_s, u"halvoran-tests"_s},
                {u"description"_s, u"A pack the fake builds: one mod from a pack host and "
                                   u"an options override."_s}});
    const QByteArray jar = "generated pack mod";
    // The mod has to be served first, because its address goes into the pack's index, and the
    // index into the archive. The SHA-1 below is taken from these same bytes, so the downloaded
    // mod matches its entry.
    const QString jarUrl = servePackHostFile(u"github.com"_s, u"tests/generated/pack-mod.jar"_s, jar);
    const QJsonArray files{PackArchive::fileEntry(
        u"mods/pack-mod.jar"_s, {jarUrl},
        QString::fromLatin1(QCryptographicHash::hash(jar, QCryptographicHash::Sha1).toHex()))};
    // Versions the services' Fabric fake offers: a pack is checked against them.
    QJsonObject index = PackArchive::fabricIndex(files);
    // Replaces any dependencies fabricIndex() may have set, since insert() overwrites an existing
    // key.
    index.insert(u"dependencies"_s,
                 QJsonObject{{u"minecraft"_s, u"1.21.11"_s}, {u"fabric-loader"_s, u"0.19.5"_s}});
    addModpackVersion(id, id + u"-v1"_s, u"generated-pack-1.0.0.mrpack"_s,
                      PackArchive()
                          .index(index)
                          .add(u"overrides/options.txt"_s, "renderDistance:8\n")
                          .build());
}

QString FakeModrinth::apiBase() const
{
    // Stripping leaves one slash at the joint, as the prefix starts with its own.
    return m_server.baseUrl().toString(QUrl::StripTrailingSlash) + apiPrefix;
}

QString FakeModrinth::cdnPrefix() const
{
    return m_server.baseUrl().toString(QUrl::StripTrailingSlash) + cdnRoute;
}

QList<FakeModrinth::Call> FakeModrinth::calls(const QString &route) const
{
    QList<Call> matching;
    // Routes are compared whole and carry no query, so calls("/search") returns every search
    // whatever its text, in the order received.
    for (const Call &call : m_calls)
        if (call.route == route)
            matching.append(call);
    return matching;
}

FakeReply FakeModrinth::api(const FakeRequest &request)
{
    // The path below the prefix, still percent-encoded if the request's path was; only the project
    // id is decoded, further down.
    Call call{request.method, request.path.mid(apiPrefix.size()), {}, {}};
    const QUrlQuery query(request.query);
    // A key given more than once keeps its last value. A "+" stays a plus sign, since QUrlQuery
    // does not read it as a space.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        call.query.insert(key, value);
    // A request without a body, or with one that is not a JSON object, gets an empty object here,
    // so the answer methods see missing lists as empty.
    call.body = QJsonDocument::fromJson(request.body).object();
    // Logged before the route is chosen, so a test also finds the calls that end in the 404 below.
    m_calls.append(call);
    if (call.method == "GET" && call.route == "/search"_L1)
        return search(call);
    if (call.method == "POST" && call.route == "/version_files"_L1)
        return versionFiles(call);
    if (call.method == "GET" && call.route == "/projects"_L1)
        return projects(call);
    if (call.method == "POST" && call.route == "/version_files/update"_L1)
        return latestVersions(call);
    static const QString projectRoute = u"/project/"_s;
    if (call.method == "GET" && call.route.startsWith(projectRoute)
        && call.route.endsWith("/version"_L1)) {
        // 8 is the length of "/version". For "/project/abc/version", mid() leaves "abc/version"
        // and chopped() leaves "abc".
        const QString id = call.route.mid(projectRoute.size()).chopped(8);
        return projectVersions(QUrl::fromPercentEncoding(id.toUtf8()), call);
    }
    return FakeReply::withStatus(404, R"({"error":"not_found"})");
}

// Filters the catalogue by type and text, then cuts out one page. Text matches as a part of the
// title or slug, ignoring case; no text and no type lets every project through.
FakeReply FakeModrinth::search(const Call &call) const
{
    const QString text = call.query.value(u"query"_s).toLower();
    // Facets are an array of OR-groups; the fake understands "project_type:<type>".
    QStringList types;
    // The types of all groups go into one list, any of which may match, and other facets are
    // ignored: [["project_type:mod"],["categories:fabric"]] filters by "mod" alone.
    for (const QJsonValue &group : QJsonDocument::fromJson(call.query.value(u"facets"_s).toUtf8()).array())
        for (const QString &facet : stringList(group.toArray()))
            if (facet.startsWith("project_type:"_L1))
                types.append(facet.section(u':', 1));
    QJsonArray hits;
    for (const QJsonObject &project : m_projects) {
        const QString type = project.value("project_type"_L1).toString();
        if (!types.isEmpty() && !types.contains(type))
            continue;
        if (!text.isEmpty() && !project.value("title"_L1).toString().toLower().contains(text)
            && !project.value("slug"_L1).toString().toLower().contains(text))
            continue;
        QJsonObject hit = project;
        // The reverse of what seeding does: hits carry the id as "project_id", though a project
        // added by a test may only have "id".
        hit.insert(u"project_id"_s, project.value("id"_L1));
        hits.append(hit);
    }
    const int offset = call.query.value(u"offset"_s).toInt();
    const int limit = call.query.value(u"limit"_s, u"10"_s).toInt();
    QJsonArray page;
    // With 25 matches, offset 20 and limit 10 this gives entries 20 to 24. An offset past the end
    // gives an empty page, while total_hits still counts all 25 so a client knows when to stop.
    for (int i = offset; i < hits.size() && i < offset + limit; ++i)
        page.append(hits.at(i));
    return json(QJsonDocument(QJsonObject{{u"hits"_s, page},
                                          {u"offset"_s, offset},
                                          {u"limit"_s, limit},
                                          {u"total_hits"_s, hits.size()}}));
}

FakeReply FakeModrinth::versionFiles(const Call &call) const
{
    QJsonObject answer;
    // An unknown hash is left out of the answer rather than reported, so clients must look for
    // their hash among the keys.
    for (const QString &sha1 : stringList(call.body.value("hashes"_L1).toArray()))
        if (const QJsonObject version = versionOfHash(sha1); !version.isEmpty())
            answer.insert(sha1, version);
    return json(QJsonDocument(answer));
}

FakeReply FakeModrinth::projects(const Call &call) const
{
    const QStringList ids = jsonListValue(call.query, u"ids"_s);
    QJsonArray answer;
    // Walks the catalogue, not the ids: the answer comes in the order projects were added, and
    // unknown ids are skipped.
    for (const QJsonObject &project : m_projects)
        if (ids.contains(project.value("id"_L1).toString()))
            answer.append(project);
    return json(QJsonDocument(answer));
}

FakeReply FakeModrinth::latestVersions(const Call &call) const
{
    const QStringList loaders = stringList(call.body.value("loaders"_L1).toArray());
    const QStringList games = stringList(call.body.value("game_versions"_L1).toArray());
    QJsonObject answer;
    for (const QString &sha1 : stringList(call.body.value("hashes"_L1).toArray())) {
        QString projectId;
        // The hash only serves to find the project; its version is not used further. A file the
        // catalogue doesn't know gets no entry.
        if (versionOfHash(sha1, &projectId).isEmpty())
            continue;
        const QList<QJsonObject> matching = matchingVersions(projectId, loaders, games);
        // The first match is the newest, as matchingVersions() lists them in that order. It may be
        // the version the hash came from, which means there is nothing newer.
        if (!matching.isEmpty())
            answer.insert(sha1, matching.first());
    }
    return json(QJsonDocument(answer));
}

// An unknown project gets an empty array with status 200, not a 404. Absent loaders or
// game_versions leave that side unfiltered.
FakeReply FakeModrinth::projectVersions(const QString &projectId, const Call &call) const
{
    QJsonArray answer;
    for (const QJsonObject &version :
         matchingVersions(projectId, jsonListValue(call.query, u"loaders"_s),
                          jsonListValue(call.query, u"game_versions"_s)))
        answer.append(version);
    return json(QJsonDocument(answer));
}

// Searches every file of every version. If several share a hash, the first project in key order
// wins, and within it the oldest version. projectId is written only on a hit.
QJsonObject FakeModrinth::versionOfHash(const QString &sha1, QString *projectId) const
{
    for (auto it = m_versions.cbegin(); it != m_versions.cend(); ++it) {
        for (const QJsonObject &version : it.value()) {
            for (const QJsonValue &file : version.value("files"_L1).toArray()) {
                const QString fileSha1 =
                    file.toObject().value("hashes"_L1).toObject().value("sha1"_L1).toString();
                // Without the empty check, a file entry that has no SHA-1 would match a request
                // for an empty hash.
                if (!fileSha1.isEmpty() && fileSha1 == sha1) {
                    if (projectId)
                        *projectId = it.key();
                    return version;
                }
            }
        }
    }
    return {};
}

QList<QJsonObject> FakeModrinth::matchingVersions(const QString &projectId,
                                                  const QStringList &loaders,
                                                  const QStringList &gameVersions) const
{
    QList<QJsonObject> matching;
    // value() returns an empty list for an unknown project without adding it to the map, and the
    // local copy keeps the iterators below valid.
    const QList<QJsonObject> versions = m_versions.value(projectId);
    // Newest first, as Modrinth lists them.
    for (auto it = versions.crbegin(); it != versions.crend(); ++it)
        if (overlaps(loaders, it->value("loaders"_L1).toArray())
            && overlaps(gameVersions, it->value("game_versions"_L1).toArray()))
            matching.append(*it);
    return matching;
}
