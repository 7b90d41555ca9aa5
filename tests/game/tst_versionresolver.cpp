// The resolver against a fake of the game maker's and the Fabric services: the right documents
// fetched in the right order, the profile written where the installer and the launcher look,
// and every failure told once, later, with its own text and nothing written.
#include "FakeServer.h"
#include "ServiceFixtures.h"
#include "TestEnvironment.h"
#include "core/JsonFile.h"
#include "core/Paths.h"
#include "game/VersionResolver.h"
#include "net/HttpFetch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString manifestPath = u"/mc/game/version_manifest_v2.json"_s;
const QString loaderListPath = u"/fabric-meta/v2/versions/loader/1.20.1"_s;
// Has to match the address the 2024-08-15 manifest fixture gives for 1.20.1 once its host is
// replaced; another manifest file may need another path here.
const QString realVersionPath =
    u"/v1/packages/bc81ad938b6b79ed7e53cb5ed1fe417452d35f94/1.20.1.json"_s;

QByteArray fixture(const QString &relativePath)
{
    QFile file(QStringLiteral(HALVORAN_FIXTURES) + u'/' + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relativePath));
    return file.readAll();
}

// Text that isn't a JSON object gives an empty object, with no error.
QJsonObject jsonObject(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// A version manifest listing (id, address) pairs in order.
QByteArray manifestOf(const QList<QPair<QString, QString>> &entries)
{
    // Order and duplicate ids are kept as given, which the test of repeated entries relies on.
    QJsonArray versions;
    for (const auto &[id, url] : entries)
        versions.append(QJsonObject{{"id"_L1, id}, {"type"_L1, u"release"_s}, {"url"_L1, url}});
    return QJsonDocument(QJsonObject{{"versions"_L1, versions}}).toJson();
}

// The game version is fixed at 1.20.1; only the loader part varies. Tests use it both to serve the
// profile and to check which one was asked for.
QString loaderProfilePath(const QString &path)
{
    return u"/fabric-meta/v2/versions/loader/1.20.1/%1/profile/json"_s.arg(path);
}

// What one resolve reported, and whether it reported inside the call.
struct Outcome {
    int calls = 0;
    bool ok = false;
    VersionResolver::Result result;
    QString error;
    // True only while resolve() is still running, so that the callback can tell whether it was
    // called from inside it.
    bool resolving = false;
    bool calledInsideResolve = false;
};

// Starts a resolve and returns at once with a record that the callback fills in later. The record
// is shared with the callback, so it stays valid even if the resolver or the test function ends
// first.
std::shared_ptr<Outcome> startResolve(VersionResolver &resolver, const QString &version,
                                      const QString &loader)
{
    auto outcome = std::make_shared<Outcome>();
    outcome->resolving = true;
    resolver.resolve(
        version, loader,
        [outcome](bool ok, const VersionResolver::Result &result, const QString &error) {
            ++outcome->calls;
            // Copies the flag as it stands at the moment of the report; startResolve clears it as
            // soon as resolve() returns.
            outcome->calledInsideResolve = outcome->resolving;
            outcome->ok = ok;
            outcome->result = result;
            outcome->error = error;
        });
    outcome->resolving = false;
    return outcome;
}

// Waits for the report; true when it came exactly once and not inside the resolve call.
bool reportedOnceLater(const std::shared_ptr<Outcome> &outcome, int timeoutMs = 10000)
{
    if (!QTest::qWaitFor([&] { return outcome->calls > 0; }, timeoutMs))
        return false;
    // One more pass through the event loop lets a second report that is already queued arrive, so
    // that it shows up in the count below.
    QCoreApplication::processEvents();
    return outcome->calls == 1 && !outcome->calledInsideResolve;
}

// A failed resolve must not hand over part of a result, such as a version id without a profile,
// that a caller could mistake for something usable.
bool isEmpty(const VersionResolver::Result &result)
{
    return result.mcVersion.isEmpty() && result.loaderVersion.isEmpty()
           && result.versionId.isEmpty() && result.profile.isEmpty()
           && result.profilePath.isEmpty();
}

// Hidden files are listed too, so a leftover with a leading dot is noticed as well. Folders are
// not listed: a refusal may leave an empty folder behind without failing a test.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

// Every test row gets a new environment, server, network manager and resolver from init, so
// requests and files found at the end belong to that row alone.
class VersionResolverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The order matters: the server has to listen before its address is known, that address has to
    // be in the environment before anything is resolved, and the resolver takes a plain pointer to
    // the manager, which must exist first.
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
        m_environment->set("HALVORAN_SERVICES_BASE", m_server->baseUrl().toString().toUtf8());
        Paths::setDataDir(m_environment->dataDir());
        m_manager = std::make_unique<QNetworkAccessManager>();
        m_resolver = std::make_unique<VersionResolver>(m_manager.get());
    }

    // Default timings are put back because silentServiceIsNamed shortens them for the whole
    // process. The objects go in the reverse order of their creation, so the resolver is gone
    // before the manager it points to.
    void cleanup()
    {
        setFetchTimings({});
        m_resolver.reset();
        m_manager.reset();
        m_server.reset();
        m_environment.reset();
    }

    void resolvesThePlainGameFromRealDocuments()
    {
        serveRealManifest(u"version_manifest_v2-2024-08-15.json"_s);
        const QByteArray versionFile = fixture(u"real/piston-meta/version-1.20.1.json"_s);
        m_server->serve(realVersionPath, FakeReply::ok(versionFile));

        const auto outcome = startResolve(*m_resolver, u"1.20.1"_s, u"vanilla"_s);
        QVERIFY(reportedOnceLater(outcome));
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        QCOMPARE(outcome->error, QString());
        QCOMPARE(outcome->result.mcVersion, u"1.20.1"_s);
        QCOMPARE(outcome->result.loaderVersion, QString());
        QCOMPARE(outcome->result.versionId, u"1.20.1"_s);
        // The document's own id is already 1.20.1, so the profile must equal the downloaded file
        // in every field.
        QCOMPARE(outcome->result.profile, jsonObject(versionFile));
        QCOMPARE(outcome->result.profile.value("libraries"_L1).toArray().size(), 88);
        QCOMPARE(outcome->result.profilePath, Paths::versionsDir() + u"/1.20.1/1.20.1.json"_s);
        // What is on disk must be the same profile as the one reported, as other code may read
        // either.
        QCOMPARE(readJsonFile(outcome->result.profilePath), outcome->result.profile);
        // Two requests and no more: the plain game must not touch the Fabric service.
        QCOMPARE(requestedPaths(), (QStringList{manifestPath, realVersionPath}));
    }

    void emptyVersionMeansTheDefaultGameVersion()
    {
        // The default, 1.21.11, is spelled out in the fixture name, the address and the checks
        // below, so a change of the default means changing them together.
        serveRealManifest(u"version_manifest_v2.json"_s);
        const QByteArray versionFile = fixture(u"real/piston-meta/version-1.21.11.json"_s);
        m_server->serve(u"/v1/packages/e39d9c8db0d398a988488e6d799db6f09987f98a/1.21.11.json"_s,
                        FakeReply::ok(versionFile));

        const auto outcome = startResolve(*m_resolver, QString(), u"vanilla"_s);
        QVERIFY(reportedOnceLater(outcome));
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        QCOMPARE(outcome->result.versionId, u"1.21.11"_s);
        QCOMPARE(outcome->result.profile.value("id"_L1).toString(), u"1.21.11"_s);
        QCOMPARE(outcome->result.profilePath, Paths::versionsDir() + u"/1.21.11/1.21.11.json"_s);
        QCOMPARE(readJsonFile(outcome->result.profilePath), jsonObject(versionFile));
    }

    // The first entry of a listed id counts, and the file is stored under the requested id.
    void firstManifestEntryWinsAndIdIsReplaced()
    {
        const QString base = m_server->baseUrl().toString();
        // The "9.9-pre" entry in front catches a search that accepts a partial match, and the
        // second "9.9" catches one that lets later entries win. Only /first.json is served, so
        // either mistake ends in a failed resolve.
        m_server->serve(manifestPath,
                        FakeReply::ok(manifestOf({{u"9.9-pre"_s, base + u"/other.json"_s},
                                                  {u"9.9"_s, base + u"/first.json"_s},
                                                  {u"9.9"_s, base + u"/second.json"_s}})));
        m_server->serve(u"/first.json"_s, FakeReply::ok(R"({"id":"elsewhere","mainClass":"M"})"));

        const auto outcome = startResolve(*m_resolver, u"9.9"_s, u"vanilla"_s);
        QVERIFY(reportedOnceLater(outcome));
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        // Only the id changes, from "elsewhere" to the requested 9.9; the other fields stay as
        // downloaded.
        QCOMPARE(outcome->result.profile, jsonObject(R"({"id":"9.9","mainClass":"M"})"));
        QCOMPARE(requestedPaths(), (QStringList{manifestPath, u"/first.json"_s}));
        // The folder name must come from the request, not from the id inside a downloaded
        // document.
        QVERIFY(!QFileInfo::exists(Paths::versionsDir() + u"/elsewhere"_s));
    }

    void resolvesFabric_data()
    {
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QByteArray>("loaderList");
        QTest::addColumn<QString>("loaderVersion");
        // An empty loaderList cell means that no list is served and none may be requested.
        QTest::newRow("given loader: no list fetched")
            << u"0.14.22"_s << QByteArray() << u"0.14.22"_s;
        // The newest entry is a beta and is passed over; 0.14.22 is the first one marked stable,
        // so 0.14.21 is never considered.
        QTest::newRow("newest stable loader from the list")
            << QString() << QByteArray(R"([{"loader":{"version":"0.15.0-beta.1","stable":false}},
                              {"loader":{"version":"0.14.22","stable":true}},
                              {"loader":{"version":"0.14.21","stable":true}}])")
            << u"0.14.22"_s;
        // Only the exact lower-case word "vanilla" selects the plain game. Any other spelling goes
        // to the Fabric service as a loader version.
        QTest::newRow("Vanilla in another case is a loader version")
            << u"Vanilla"_s << QByteArray() << u"Vanilla"_s;
    }

    void resolvesFabric()
    {
        QFETCH(QString, loader);
        QFETCH(QByteArray, loaderList);
        QFETCH(QString, loaderVersion);
        serveRealManifest(u"version_manifest_v2-2024-08-15.json"_s);
        const QJsonObject vanilla = jsonObject(fixture(u"real/piston-meta/version-1.20.1.json"_s));
        m_server->serve(realVersionPath, FakeReply::ok(QJsonDocument(vanilla).toJson()));
        if (!loaderList.isEmpty())
            m_server->serve(loaderListPath, FakeReply::ok(loaderList));
        const QByteArray fabric =
            fixture(u"real/fabric-meta/installed-profile-fabric-loader-0.14.22-1.20.1.json"_s);
        // The same 0.14.22 document is served under whichever loader version the row uses, so the
        // expected id can't simply be copied from it.
        m_server->serve(loaderProfilePath(loaderVersion), FakeReply::ok(fabric));

        const auto outcome = startResolve(*m_resolver, u"1.20.1"_s, loader);
        QVERIFY(reportedOnceLater(outcome));
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        // Built from the game and the loader version, for example "1.20.1-fabric-0.14.22", or
        // "1.20.1-fabric-Vanilla" in the last row. It names the folder, the file and the id in the
        // profile.
        const QString versionId = u"1.20.1-fabric-"_s + loaderVersion;
        QCOMPARE(outcome->result.mcVersion, u"1.20.1"_s);
        QCOMPARE(outcome->result.loaderVersion, loaderVersion);
        QCOMPARE(outcome->result.versionId, versionId);
        const QJsonObject &profile = outcome->result.profile;
        QCOMPARE(profile.value("id"_L1).toString(), versionId);
        // Where both documents set a main class, the loader's must win, or the game would start
        // without the loader.
        QCOMPARE(profile.value("mainClass"_L1).toString(),
                 u"net.fabricmc.loader.impl.launch.knot.KnotClient"_s);
        const QJsonArray libraries = profile.value("libraries"_L1).toArray();
        // The game's 88 libraries come first and the loader's 11 are added after them, 99 in all,
        // so the last one belongs to the loader.
        QCOMPARE(libraries.size(), 88 + 11);
        QCOMPARE(libraries.last().toObject().value("name"_L1).toString(),
                 u"net.fabricmc:fabric-loader:0.14.22"_s);
        // The loader's JVM arguments are added after the game's. The spaces inside this one are
        // part of its value and must survive the merge.
        QCOMPARE(profile.value("arguments"_L1).toObject().value("jvm"_L1).toArray().last(),
                 QJsonValue(u"-DFabricMcEmu= net.minecraft.client.main.Main "_s));
        // The asset index comes from the game's document and must still be in the merged profile,
        // since the game can't find its assets without it.
        QCOMPARE(profile.value("assetIndex"_L1), vanilla.value("assetIndex"_L1));
        QCOMPARE(outcome->result.profilePath,
                 Paths::versionsDir() + u'/' + versionId + u'/' + versionId + u".json"_s);
        QCOMPARE(readJsonFile(outcome->result.profilePath), profile);

        // The version file is fetched before any Fabric document, and the loader list only when no
        // loader was given. The profile comes last because its address needs the loader version.
        QStringList expected{manifestPath, realVersionPath};
        if (!loaderList.isEmpty())
            expected.append(loaderListPath);
        expected.append(loaderProfilePath(loaderVersion));
        QCOMPARE(requestedPaths(), expected);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("brokenPath");
        QTest::addColumn<FakeReply>("brokenReply");
        QTest::addColumn<QString>("error");
        // Shows how far the resolver got: 0 means refused before sending, 1 that it stopped at the
        // manifest, 2 at the version file, and 3 at the loader list or, with a given loader, at
        // the loader profile.
        QTest::addColumn<int>("requests");

        // An empty path marks a row in which every service works and the fault lies in the
        // request; the reply beside it is then not served.
        const QString none;
        const FakeReply unused;
        QTest::newRow("parent steps in the version")
            << u"x/../y"_s << u"vanilla"_s << none << unused
            << u"\"x/../y\" isn't a valid version name."_s << 0;
        QTest::newRow("backslash steps in the version")
            << u"x\\..\\y"_s << QString() << none << unused
            << u"\"x\\..\\y\" isn't a valid version name."_s << 0;
        QTest::newRow("drive letter in the version")
            << u"C:evil"_s << u"vanilla"_s << none << unused
            << u"\"C:evil\" isn't a valid version name."_s << 0;
        QTest::newRow("version is dot-dot") << u".."_s << u"vanilla"_s << none << unused
                                            << u"\"..\" isn't a valid version name."_s << 0;
        // With a loader given, the whole id is known at the start, so the combined name is checked
        // and refused before the first request.
        QTest::newRow("parent steps in a given loader")
            << u"1.20.1"_s << u"../../evil"_s << none << unused
            << u"\"1.20.1-fabric-../../evil\" isn't a valid version name."_s << 0;
        // Here the loader's name is known only after the third request, so the check has to be
        // made again at that point. JSON decoding turns each doubled backslash into one, which
        // gives the name shown in the error.
        QTest::newRow("parent steps in a listed loader")
            << u"1.20.1"_s << QString() << loaderListPath
            << FakeReply::ok(R"([{"loader":{"version":"..\\..\\evil","stable":true}}])")
            << u"\"1.20.1-fabric-..\\..\\evil\" isn't a valid version name."_s << 3;
        QTest::newRow("unknown version") << u"9.9"_s << u"vanilla"_s << none << unused
                                         << u"Minecraft 9.9 isn't available."_s << 1;
        QTest::newRow("manifest is not JSON")
            << u"1.20.1"_s << u"vanilla"_s << manifestPath << FakeReply::ok("<html>busy</html>")
            << u"The answer from 127.0.0.1 could not be read."_s << 1;
        QTest::newRow("manifest without a version list")
            << u"1.20.1"_s << u"vanilla"_s << manifestPath << FakeReply::ok(R"({"latest":{}})")
            << u"The answer from 127.0.0.1 could not be read."_s << 1;
        // An entry with an empty address counts as a version that can't be had, not as an
        // unreadable answer.
        QTest::newRow("manifest entry without address")
            << u"1.20.1"_s << u"vanilla"_s << manifestPath
            << FakeReply::ok(R"({"versions":[{"id":"1.20.1","url":""}]})")
            << u"Minecraft 1.20.1 isn't available."_s << 1;
        QTest::newRow("manifest refused")
            << u"1.20.1"_s << u"vanilla"_s << manifestPath << FakeReply::withStatus(404)
            << u"Minecraft version list: HTTP 404"_s << 1;
        QTest::newRow("version file missing")
            << u"1.20.1"_s << u"vanilla"_s << u"/v/1.20.1.json"_s << FakeReply::withStatus(404)
            << u"Couldn't download the Minecraft version file: HTTP 404"_s << 2;
        QTest::newRow("version file not an object")
            << u"1.20.1"_s << u"vanilla"_s << u"/v/1.20.1.json"_s << FakeReply::ok("[{}]")
            << u"The answer from 127.0.0.1 could not be read."_s << 2;
        QTest::newRow("loader list missing")
            << u"1.20.1"_s << QString() << loaderListPath << FakeReply::withStatus(404)
            << u"Fabric loader list: HTTP 404"_s << 3;
        // An empty array is a valid answer meaning that no loader exists, so its text differs from
        // the one for the next row, where the answer has the wrong shape.
        QTest::newRow("loader list empty")
            << u"1.20.1"_s << QString() << loaderListPath << FakeReply::ok("[]")
            << u"No Fabric loader for this Minecraft version"_s << 3;
        QTest::newRow("loader list not an array")
            << u"1.20.1"_s << QString() << loaderListPath << FakeReply::ok("{}")
            << u"The answer from 127.0.0.1 could not be read."_s << 3;
        // The first stable entry is chosen before its version is looked at. The missing version is
        // an error, and the search doesn't move on to 0.1, which isn't marked stable anyway.
        QTest::newRow("first stable loader without version")
            << u"1.20.1"_s << QString() << loaderListPath
            << FakeReply::ok(R"([{"loader":{"stable":true}},{"loader":{"version":"0.1"}}])")
            << u"Fabric loader version missing"_s << 3;
        // The loader is given, so no list is fetched: the three requests are the manifest, the
        // version file and the profile.
        QTest::newRow("loader version refused by the service")
            << u"1.20.1"_s << u"0.0.0"_s << loaderProfilePath(u"0.0.0"_s)
            << FakeReply::withStatus(400) << u"Fabric profile: HTTP 400"_s << 3;
        QTest::newRow("loader profile not an object")
            << u"1.20.1"_s << u"0.14.22"_s << loaderProfilePath(u"0.14.22"_s)
            << FakeReply::ok("not json") << u"The answer from 127.0.0.1 could not be read."_s << 3;
    }

    void refusals()
    {
        QFETCH(QString, version);
        QFETCH(QString, loader);
        QFETCH(QString, brokenPath);
        QFETCH(FakeReply, brokenReply);
        serveSmallWorld();
        // Has to come after serveSmallWorld, because it replaces the working reply on that one
        // path while the others stay intact.
        if (!brokenPath.isEmpty())
            m_server->serve(brokenPath, brokenReply);

        const auto outcome = startResolve(*m_resolver, version, loader);
        QVERIFY(reportedOnceLater(outcome));
        QVERIFY(!outcome->ok);
        QTEST(outcome->error, "error");
        QVERIFY(isEmpty(outcome->result));
        // The cast is needed because QTEST compares with the column's exact type, int, while
        // size() returns a wider one.
        QTEST(int(m_server->requests().size()), "requests");
        // Checked over the whole data folder, so a file written to an unexpected place is found
        // too, not just one under the versions folder.
        QCOMPARE(filesBelow(Paths::dataDir()), QStringList());
    }

    // Catches a time-out told without its host ("Fabric loader list: timed out"): whichever
    // document's server stays silent, the player learns which one it was.
    void silentServiceIsNamed_data()
    {
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("silentPath");
        QTest::addColumn<QString>("error");
        const QString named = u"127.0.0.1 didn't answer in time"_s;
        QTest::newRow("version list")
            << u"vanilla"_s << manifestPath << u"Minecraft version list: "_s + named;
        QTest::newRow("version file")
            << u"vanilla"_s << u"/v/1.20.1.json"_s
            << u"Couldn't download the Minecraft version file: "_s + named;
        QTest::newRow("loader list")
            << QString() << loaderListPath << u"Fabric loader list: "_s + named;
        QTest::newRow("loader profile")
            << u"0.14.22"_s << loaderProfilePath(u"0.14.22"_s) << u"Fabric profile: "_s + named;
    }

    void silentServiceIsNamed()
    {
        QFETCH(QString, loader);
        QFETCH(QString, silentPath);
        // Short timings let the time-out come well within the 10 seconds that reportedOnceLater
        // waits.
        setFetchTimings({300, 100, 1000});
        serveSmallWorld();
        // Replaces the working reply set up just before, so the steps ahead of the silent one
        // succeed and the time-out falls on the intended document.
        m_server->serve(silentPath, FakeReply::neverAnswer());

        const auto outcome = startResolve(*m_resolver, u"1.20.1"_s, loader);
        QVERIFY(reportedOnceLater(outcome));
        QVERIFY(!outcome->ok);
        QTEST(outcome->error, "error");
        QCOMPARE(filesBelow(Paths::dataDir()), QStringList());
    }

    void hostileVersionsStayOffTheFabricService_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("listedLoader"); // what the loader list offers
        QTest::addColumn<QString>("refusedId");

        // With no loader given, the first Fabric request would already carry the game version, so
        // that version is refused by itself before the loader list is asked for. The id in the
        // message therefore has no Fabric part.
        QTest::newRow("query in the game version")
            << u"1.20.1?x=1"_s << QString() << u"0.14.22"_s << u"1.20.1?x=1"_s;
        // Here the loader is given, so the full id can be built and the message shows both parts.
        QTest::newRow("fragment in the game version")
            << u"1.20.1#x"_s << u"0.14.22"_s << u"0.14.22"_s << u"1.20.1#x-fabric-0.14.22"_s;
        QTest::newRow("query in a given loader")
            << u"1.20.1"_s << u"0.14.22?x=1"_s << u"0.14.22"_s << u"1.20.1-fabric-0.14.22?x=1"_s;
        // The hostile text arrives with the loader list, so it has to be caught between that
        // answer and the request for the profile.
        QTest::newRow("query in a listed loader")
            << u"1.20.1"_s << QString() << u"0.14.22?x=1"_s << u"1.20.1-fabric-0.14.22?x=1"_s;
    }

    // Catches a version from a manifest, a list or the player that turns into a query or
    // fragment and asks the Fabric service for another document.
    void hostileVersionsStayOffTheFabricService()
    {
        QFETCH(QString, version);
        QFETCH(QString, loader);
        QFETCH(QString, listedLoader);
        QFETCH(QString, refusedId);
        const QString fileAddress = m_server->baseUrl().toString() + u"/v/1.20.1.json"_s;
        // The manifest lists the very text that is asked for. Otherwise the resolve could fail as
        // "isn't available" and the check of the name would go untested.
        m_server->serve(manifestPath, FakeReply::ok(manifestOf({{version, fileAddress}})));
        m_server->serve(u"/v/1.20.1.json"_s,
                        FakeReply::ok(R"({"id":"1.20.1","mainClass":"M","libraries":[]})"));
        const QJsonObject entry{
            {"loader"_L1, QJsonObject{{"version"_L1, listedLoader}, {"stable"_L1, true}}}};
        m_server->serve(loaderListPath, FakeReply::ok(QJsonDocument(QJsonArray{entry}).toJson()));

        const auto outcome = startResolve(*m_resolver, version, loader);
        QVERIFY(reportedOnceLater(outcome));
        QVERIFY(!outcome->ok);
        QCOMPARE(outcome->error, u"\"%1\" isn't a valid version name."_s.arg(refusedId));
        // Says nothing about how many requests are sent, as the rows are refused at different
        // stages. What counts is that none carries a query and that no path other than these
        // three, such as a loader profile, is asked for.
        for (const FakeRequest &request : m_server->requests()) {
            QVERIFY2(request.query.isEmpty(), qPrintable(request.query));
            QVERIFY2(request.path == manifestPath || request.path == u"/v/1.20.1.json"_s
                         || request.path == loaderListPath,
                     qPrintable(request.path));
        }
        QCOMPARE(filesBelow(Paths::dataDir()), QStringList());
    }

    // Without the service an earlier profile on disk is no answer: nothing is read back.
    void unreachableServiceFailsDespiteAnEarlierProfile()
    {
        // Listening briefly and closing again yields a port on this machine where nothing answers,
        // so the connection is refused at once.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QByteArray deadBase = "http://127.0.0.1:" + QByteArray::number(closed.serverPort());
        closed.close();
        // The resolver was already built in init with the working address in place, so this takes
        // effect only because the address is looked up when a resolve starts.
        m_environment->set("HALVORAN_SERVICES_BASE", deadBase);
        const QString earlier = Paths::versionsDir() + u"/1.20.1/1.20.1.json"_s;
        QVERIFY(Paths::ensureDir(Paths::versionsDir() + u"/1.20.1"_s).size() > 0);
        QVERIFY(writeJsonFile(earlier, jsonObject(R"({"id":"1.20.1"})")));

        const auto outcome = startResolve(*m_resolver, u"1.20.1"_s, u"vanilla"_s);
        // This test keeps the default fetch timings, so it is given 30 seconds where the others
        // get 10.
        QVERIFY(reportedOnceLater(outcome, 30000));
        QVERIFY(!outcome->ok);
        // Only the beginning is compared, since the reason after it is the network layer's own
        // text and can differ between systems.
        QVERIFY2(outcome->error.startsWith(u"Minecraft version list: Couldn't reach 127.0.0.1: "_s),
                 qPrintable(outcome->error));
        QVERIFY(isEmpty(outcome->result));
        // The failed resolve must also leave the earlier file as it was.
        QCOMPARE(readJsonFile(earlier), jsonObject(R"({"id":"1.20.1"})"));
    }

    // The in-memory profile is what the launcher works from, so an unwritable file is no failure.
    void unwritableProfileStillResolves()
    {
        serveSmallWorld();
        // A plain file takes the place of the folder the profile belongs in, so the folder can't
        // be created and the write has to fail. This works on every system without changing
        // permissions.
        QFile blocker(Paths::versionsDir() + u"/1.20.1"_s);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const auto outcome = startResolve(*m_resolver, u"1.20.1"_s, u"vanilla"_s);
        QVERIFY(reportedOnceLater(outcome));
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        QCOMPARE(outcome->result.profile.value("mainClass"_L1).toString(), u"M"_s);
        // Proves that the write really failed; otherwise the test would pass without having tried
        // the case it is for.
        QVERIFY(!QFileInfo::exists(outcome->result.profilePath));
    }

    // Each call carries its own request; a slow first call does not mix with a fast second one.
    void concurrentResolvesKeepTheirOwnRequests()
    {
        const QString base = m_server->baseUrl().toString();
        m_server->serve(manifestPath,
                        FakeReply::ok(manifestOf({{u"1.20.1"_s, base + u"/v/1.20.1.json"_s},
                                                  {u"1.21"_s, base + u"/v/1.21.json"_s}})));
        // Neither document has an id, so the ids in the expected profiles further down must come
        // from the request each one belongs to.
        m_server->serve(u"/v/1.20.1.json"_s,
                        FakeReply::ok(R"({"mainClass":"Slow"})").withDelay(300));
        m_server->serve(u"/v/1.21.json"_s, FakeReply::ok(R"({"mainClass":"Fast"})"));

        const auto slow = startResolve(*m_resolver, u"1.20.1"_s, u"vanilla"_s);
        const auto fast = startResolve(*m_resolver, u"1.21"_s, u"vanilla"_s);
        QVERIFY(reportedOnceLater(fast));
        // The second resolve finishes while the first is still waiting for its delayed file. State
        // shared between calls would show up as a report here or as mixed ids and main classes
        // below.
        QCOMPARE(slow->calls, 0);
        QVERIFY(reportedOnceLater(slow));
        QCOMPARE(slow->result.versionId, u"1.20.1"_s);
        QCOMPARE(slow->result.profile, jsonObject(R"({"id":"1.20.1","mainClass":"Slow"})"));
        QCOMPARE(fast->result.versionId, u"1.21"_s);
        QCOMPARE(fast->result.profile, jsonObject(R"({"id":"1.21","mainClass":"Fast"})"));
    }

    // A resolver that goes away mid-way must not call into what is gone.
    void destroyedResolverDropsItsCallback()
    {
        serveSmallWorld();
        // Overrides the manifest reply of the small world with one held back for 200 ms, which
        // leaves time to destroy the resolver in between.
        m_server->script(manifestPath, {FakeReply::ok(smallManifest()).withDelay(200)});
        const auto outcome = startResolve(*m_resolver, u"1.20.1"_s, u"vanilla"_s);
        // The request must have reached the server before the resolver goes; otherwise there would
        // be no pending reply to test.
        QTRY_COMPARE(m_server->requests().size(), 1);
        m_resolver.reset();
        bool waited = false;
        // Waiting 600 ms outlasts the 200 ms delay, so the reply has arrived by the time the count
        // is checked. The timer hangs on the manager, which outlives the resolver here.
        QTimer::singleShot(600, m_manager.get(), [&waited] { waited = true; });
        QVERIFY(QTest::qWaitFor([&] { return waited; }));
        QCOMPARE(outcome->calls, 0);
    }

    // The folder fake-services serves resolves Fabric the way the launcher will meet it.
    void resolvesFabricFromTheServiceFixtures()
    {
        // Serves a folder of prepared replies on the server from init, in place of the replies the
        // other tests register one by one.
        ServiceFixtures services(*m_server, QStringLiteral(HALVORAN_FIXTURES) + u"/services"_s);
        const auto outcome = startResolve(*m_resolver, u"1.20.1"_s, QString());
        QVERIFY(reportedOnceLater(outcome));
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        QCOMPARE(outcome->result.versionId, u"1.20.1-fabric-0.14.22"_s);
        const QString base = m_server->baseUrl().toString();
        const QJsonArray libraries = outcome->result.profile.value("libraries"_L1).toArray();
        QCOMPARE(libraries.size(), 88 + 11);
        // The addresses inside the served documents must point to the fake server too, or a later
        // download would go to the real service.
        QVERIFY(libraries.first()
                    .toObject()
                    .value("downloads"_L1)
                    .toObject()
                    .value("artifact"_L1)
                    .toObject()
                    .value("url"_L1)
                    .toString()
                    .startsWith(base + u"/libraries/"_s));
        // A library from the loader's document carries the root of its repository, not the address
        // of a file, so the value ends at "/libraries/".
        QCOMPARE(libraries.last().toObject().value("url"_L1).toString(), base + u"/libraries/"_s);
        QVERIFY(outcome->result.profile.value("assetIndex"_L1)
                    .toObject()
                    .value("url"_L1)
                    .toString()
                    .startsWith(base));
        // An empty loader takes the longest route, so all four requests appear: manifest, version
        // file, loader list, loader profile.
        QCOMPARE(requestedPaths(), (QStringList{manifestPath, u"/v1/packages/1.20.1.json"_s,
                                                loaderListPath, loaderProfilePath(u"0.14.22"_s)}));
    }

private:
    // The real manifest, its addresses moved onto the fake server.
    void serveRealManifest(const QString &fileName)
    {
        QByteArray manifest = fixture(u"real/piston-meta/"_s + fileName);
        // Without this the resolver would follow the manifest to the real host, so the test would
        // need the internet and the fake server wouldn't see the request.
        manifest.replace("https://piston-meta.mojang.com", m_server->baseUrl().toString().toUtf8());
        m_server->serve(manifestPath, FakeReply::ok(manifest));
    }

    // Also used by the test that delays the manifest, so that the late reply has the same content
    // as the normal one.
    QByteArray smallManifest() const
    {
        return manifestOf({{u"1.20.1"_s, m_server->baseUrl().toString() + u"/v/1.20.1.json"_s}});
    }

    // A manifest with one version, its file, a loader list and a loader profile.
    void serveSmallWorld()
    {
        // Everything here succeeds for 1.20.1 with or without loader 0.14.22. Tests break one step
        // by serving another reply on the same path afterwards.
        m_server->serve(manifestPath, FakeReply::ok(smallManifest()));
        m_server->serve(u"/v/1.20.1.json"_s,
                        FakeReply::ok(R"({"id":"1.20.1","mainClass":"M","libraries":[]})"));
        m_server->serve(loaderListPath,
                        FakeReply::ok(R"([{"loader":{"version":"0.14.22","stable":true}}])"));
        // Has no id and a single library, the least a resolve with a loader needs to work in these
        // tests.
        m_server->serve(loaderProfilePath(u"0.14.22"_s),
                        FakeReply::ok(R"({"mainClass":"F","libraries":[{"name":"f:l:1"}]})"));
    }

    // Lists the paths in the order the server received them, so a comparison checks order and
    // repeats as well. The query is a separate field and doesn't show here.
    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const FakeRequest &request : m_server->requests())
            paths.append(request.path);
        return paths;
    }

    // Declared in the order in which they depend on each other, so destruction without cleanup
    // also takes the resolver first and the environment last.
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<FakeServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::unique_ptr<VersionResolver> m_resolver;
};

// Sets up a core application without a window system: the event loop that replies and timers need
// is there, and no display is required.
QTEST_GUILESS_MAIN(VersionResolverTest)
#include "tst_versionresolver.moc"
