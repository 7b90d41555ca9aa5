// The Java runtime the game starts with: provisioned from the runtime index and its file
// manifest, trusted later only when a whole batch completed, and never written outside its folder.
#include "Completion.h"
#include "ServiceFixtures.h"
#include "ServiceWorld.h"
#include "core/Paths.h"
#include "game/JavaRuntime.h"
#include "game/PlatformRules.h"
#include "net/HttpFetch.h"
#include "platform/Platform.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives JavaRuntime::ensure() and its static path helpers against a fake HTTP server. Apart from
// the pure path checks, a test serves a runtime index and a file manifest, calls ensure(), waits
// for the Completion its callback fills, and then compares the outcome, the requests the server
// recorded and the files on disk. The world and the runtime are rebuilt for every test and data
// row, while the pinned platform and the fetch timings are global, so cleanup() has to put them
// back.
const QString indexPath = u"/v1/products/java-runtime/all.json"_s;

// A file that cannot be opened yields a marker instead of an empty array, so a missing file is not
// mistaken for an empty one and shows up readably in a failed comparison.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The entry carries a URL but no hash or size, so tests can serve any bytes as the file's body.
QJsonObject fileEntry(const QUrl &url, bool executable = false)
{
    return QJsonObject{
        {"type"_L1, u"file"_s},
        {"executable"_L1, executable},
        {"downloads"_L1, QJsonObject{{"raw"_L1, QJsonObject{{"url"_L1, url.toString()}}}}}};
}

} // namespace

class JavaRuntimeTest : public QObject
{
    Q_OBJECT

private:
    // Turns the callback into a blocking call. The callback shares ownership of the Completion, so
    // one that arrives after the wait gave up still writes to a live object. A timeout only logs a
    // warning here; the caller's own comparisons decide the test.
    std::shared_ptr<Completion> ensure(const QString &component)
    {
        auto outcome = std::make_shared<Completion>();
        m_runtime->ensure(component,
                          [outcome](bool ok, const QString &javaPath, const QString &error) {
                              outcome->record(ok, error, javaPath);
                          });
        if (!outcome->wait())
            qWarning("ensure did not call back");
        return outcome;
    }

    // The path depends on platformKey(), so it follows whatever platform is pinned at the time of
    // the call.
    QString componentFolder(const QString &component) const
    {
        return Paths::dataDir() + u"/runtime/"_s + JavaRuntime::platformKey() + u'/' + component;
    }

    // Serves an index whose component "c" has one build with the given file manifest.
    void serveRuntime(const QJsonObject &files)
    {
        // The build's manifest URL points back at the fake server, so ensure() finds /m.json by
        // following the index.
        const QJsonObject build{
            {"manifest"_L1, QJsonObject{{"url"_L1, m_world->server.url(u"/m.json"_s).toString()}}}};
        // The platform key is read when the index is built; a test that pins another platform has
        // to do so before serving.
        const QJsonObject index{
            {JavaRuntime::platformKey(), QJsonObject{{"c"_L1, QJsonArray{build}}}}};
        m_world->server.serve(indexPath, FakeReply::ok(QJsonDocument(index).toJson()));
        m_world->server.serve(
            u"/m.json"_s, FakeReply::ok(QJsonDocument(QJsonObject{{"files"_L1, files}}).toJson()));
    }

    // Declared before the runtime because the runtime is given a pointer to this world's network
    // manager; members are destroyed in reverse order, so the manager goes last.
    std::unique_ptr<ServiceWorld> m_world;
    std::unique_ptr<JavaRuntime> m_runtime;

private Q_SLOTS:
    void init()
    {
        m_world = std::make_unique<ServiceWorld>();
        QVERIFY(m_world->listening());
        m_runtime = std::make_unique<JavaRuntime>(&m_world->manager);
    }

    void cleanup()
    {
        // Undoes the timings set by silentManifestHostIsNamed(), which would otherwise apply to
        // the tests after it.
        setFetchTimings({});
        // The runtime goes before the world that owns the network manager it was given.
        m_runtime.reset();
        m_world.reset();
        Platform::pinOsForTesting(std::nullopt);
    }

    void platformKeyAndExecutable_data()
    {
        QTest::addColumn<Platform::Os>("os");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("executable");
        // The tests pin the operating system but not the processor, so the expected key depends on
        // the machine: the linux row expects linux-arm64 on an arm64 machine and plain linux
        // elsewhere.
        const bool arm64 = archName() == "arm64"_L1;
        QTest::newRow("windows") << Platform::Os::Windows
                                 << (arm64 ? u"windows-arm64"_s : u"windows-x64"_s)
                                 << u"c/bin/javaw.exe"_s;
        QTest::newRow("linux") << Platform::Os::Linux << (arm64 ? u"linux-arm64"_s : u"linux"_s)
                               << u"c/bin/java"_s;
        QTest::newRow("macos") << Platform::Os::MacOs << (arm64 ? u"mac-os-arm64"_s : u"mac-os"_s)
                               << u"c/bin/java"_s;
    }

    void platformKeyAndExecutable()
    {
        QFETCH(Platform::Os, os);
        Platform::pinOsForTesting(os);
        QTEST(JavaRuntime::platformKey(), "key");
        QTEST(JavaRuntime::javaExecutable(u"c"_s), "executable");
    }

    // The served runtime is provisioned for this platform and its Java really runs; links are
    // not made. A second ensure() answers before it returns, without a request.
    void provisionsTheServedRuntime()
    {
        const ServiceFixtures fixtures(m_world->server, QStringLiteral(HALVORAN_SERVICE_FIXTURES));
        const std::shared_ptr<Completion> outcome = ensure(u"java-runtime-gamma"_s);
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        QCOMPARE(outcome->calls, 1);
        const QString folder = componentFolder(u"java-runtime-gamma"_s);
        QCOMPARE(outcome->path, folder + u"/bin/java"_s);
        QCOMPARE(outcome->error, QString());
        QCOMPARE(contentOf(folder + u"/release"_s),
                 contentOf(QStringLiteral(HALVORAN_SERVICE_FIXTURES)
                           + u"/v1/products/java-runtime/host/files/release"_s));
        // Both checks are needed: exists() follows links and is false for a dangling one, so only
        // isSymLink() would notice a link whose target is absent.
        QVERIFY(!QFileInfo(folder + u"/bin/jrunscript"_s).exists());
        QVERIFY(!QFileInfo(folder + u"/bin/jrunscript"_s).isSymLink());

        QProcess java;
        java.start(outcome->path, {u"-version"_s});
        QVERIFY(java.waitForFinished(60000));
        QCOMPARE(java.exitCode(), 0);
        QVERIFY2(java.readAllStandardError().contains("version"), "no version line");

        // Forgets the requests of the first run, so that any request seen below belongs to the
        // second ensure().
        m_world->server.clearRequests();
        Completion again;
        m_runtime->ensure(u"java-runtime-gamma"_s,
                          [&again](bool ok, const QString &javaPath, const QString &error) {
                              again.record(ok, error, javaPath);
                          });
        // Checked without waiting: a count of 1 at this point shows that the callback ran inside
        // ensure().
        QCOMPARE(again.calls, 1);
        QVERIFY(again.ok);
        QCOMPARE(again.path, outcome->path);
        // Keeps the event loop running for 200 ms, so a request sent in the background would still
        // arrive and be noticed. The passing case takes that full time.
        QVERIFY(!QTest::qWaitFor([&] { return !m_world->server.requests().isEmpty(); }, 200));
    }

    void emptyComponentMeansDelta()
    {
        const ServiceFixtures fixtures(m_world->server, QStringLiteral(HALVORAN_SERVICE_FIXTURES));
        const std::shared_ptr<Completion> outcome = ensure(QString());
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        QCOMPARE(outcome->path,
                 JavaRuntime::javaExecutable(componentFolder(u"java-runtime-delta"_s)));
    }

    // A batch cut short leaves the runtime incomplete even though its Java launcher landed: the
    // next ensure() fetches what is missing and only that.
    void interruptedBatchIsRepaired()
    {
        serveRuntime(
            QJsonObject{{"bin/java"_L1, fileEntry(m_world->server.url(u"/java"_s), true)},
                        {"lib/modules"_L1, fileEntry(m_world->server.url(u"/modules"_s))}});
        m_world->server.serve(u"/java"_s, FakeReply::ok("#!/bin/sh\n"));
        // One file of the batch fails while the other succeeds, which leaves a present launcher in
        // an incomplete folder.
        m_world->server.serve(u"/modules"_s, FakeReply::withStatus(404));
        const std::shared_ptr<Completion> broken = ensure(u"c"_s);
        QCOMPARE(broken->ok, false);
        QCOMPARE(broken->error, u"Download failed: %1 (HTTP 404)"_s.arg(
                                    m_world->server.url(u"/modules"_s).toString()));
        QCOMPARE(broken->path, QString());
        QVERIFY(QFile::exists(componentFolder(u"c"_s) + u"/bin/java"_s));

        m_world->server.serve(u"/modules"_s, FakeReply::ok("modules"));
        // Only the requests of the repair are counted below: one for the index, which is read
        // again, one for the missing file and none for the launcher already on disk.
        m_world->server.clearRequests();
        const std::shared_ptr<Completion> repaired = ensure(u"c"_s);
        QVERIFY2(repaired->ok, qPrintable(repaired->error));
        QCOMPARE(contentOf(componentFolder(u"c"_s) + u"/lib/modules"_s), "modules");
        QCOMPARE(m_world->server.requests(u"/modules"_s).size(), 1);
        QCOMPARE(m_world->server.requests(u"/java"_s).size(), 0);
        QCOMPARE(m_world->server.requests(indexPath).size(), 1);
    }

    // Entries that would leave the component folder are neither fetched nor written.
    void hostileEntriesWriteNothing()
    {
        // One honest entry lets the installation succeed, so the test shows that the bad entries
        // are skipped and do not fail the whole batch.
        QJsonObject files{{"bin/java"_L1, fileEntry(m_world->server.url(u"/java"_s), true)}};
        // Covers climbing with either slash, absolute paths, a drive letter and a climb hidden
        // behind a real folder: from c, bin/../../escape goes into bin, back to c, then up once
        // more, landing beside c.
        for (const QString &path : {u"../../../escape"_s, u"..\\..\\..\\escape"_s, u"/tmp/escape"_s,
                                    u"C:\\escape"_s, u"bin/../../escape"_s})
            files.insert(path, fileEntry(m_world->server.url(u"/escape"_s)));
        serveRuntime(files);
        m_world->server.serve(u"/java"_s, FakeReply::ok("#!/bin/sh\n"));
        // The file is really on offer, so an entry that slipped through would be downloaded and
        // leave a trace.
        m_world->server.serve(u"/escape"_s, FakeReply::ok("escaped"));

        const std::shared_ptr<Completion> outcome = ensure(u"c"_s);
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        // The request count also covers targets such as /tmp/escape, which the walk over the
        // test's own root cannot see.
        QCOMPARE(m_world->server.requests(u"/escape"_s).size(), 0);
        QDirIterator it(m_world->environment.root(), QDir::AllEntries | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            QVERIFY2(!it.next().contains("escape"_L1), qPrintable(it.filePath()));
    }

    // Retry notices reach the sink that was set before the file manifest arrived.
    void noticesReachTheSink()
    {
        serveRuntime(
            QJsonObject{{"bin/java"_L1, fileEntry(m_world->server.url(u"/java"_s), true)}});
        m_world->server.serve(u"/java"_s, FakeReply::ok("#!/bin/sh\n"));
        // The first attempt gets the 503 and the second the reply served above, which gives the
        // two notices expected below: attempt 2 of 5, then success after 2 attempts.
        m_world->server.script(u"/java"_s, {FakeReply::withStatus(503)});
        QStringList notices;
        m_runtime->noticeSink = [&notices](const QString &line) { notices.append(line); };
        const std::shared_ptr<Completion> outcome = ensure(u"c"_s);
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        QCOMPARE(notices, (QStringList{u"retrying\u2026 java (attempt 2/5): HTTP 503"_s,
                                       u"java succeeded after 2 attempts"_s}));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<int>("indexStatus");
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("error");
        const QByteArray key = JavaRuntime::platformKey().toUtf8();
        // Qt Test runs data functions before init(), so there is no server yet and its address is
        // unknown. The {{base}} placeholder stands in until failures() replaces it.
        const QByteArray withManifest =
            "{\"" + key + "\":{\"c\":[{\"manifest\":{\"url\":\"{{base}}/m.json\"}}]}}";
        QTest::newRow("index down") << u"c"_s << 404 << QByteArray() << QByteArray()
                                    << u"Java runtime manifest: HTTP 404"_s;
        QTest::newRow("index not JSON")
            << u"c"_s << 200 << QByteArray("<html>") << QByteArray()
            << u"No Mojang Java runtime c for "_s + JavaRuntime::platformKey();
        QTest::newRow("platform missing")
            << u"c"_s << 200 << QByteArray(R"({"gamecore":{"c":[{}]}})") << QByteArray()
            << u"No Mojang Java runtime c for "_s + JavaRuntime::platformKey();
        QTest::newRow("component missing")
            << u"d"_s << 200 << withManifest << QByteArray()
            << u"No Mojang Java runtime d for "_s + JavaRuntime::platformKey();
        // The second build has a usable manifest, yet an error is expected: the first build alone
        // counts and there is no falling back to later ones.
        QTest::newRow("first build without manifest")
            << u"c"_s << 200
            << "{\"" + key + "\":{\"c\":[{},{\"manifest\":{\"url\":\"{{base}}/m.json\"}}]}}"
            << QByteArray() << u"Java runtime has no file manifest"_s;
        // An empty manifest column makes failures() answer /m.json with a 404.
        QTest::newRow("manifest down") << u"c"_s << 200 << withManifest << QByteArray()
                                       << u"Java runtime file list: HTTP 404"_s;
        // Nothing here is a plain file, so nothing is downloaded and the failure surfaces only
        // when the launcher is looked for. The <folder> placeholder is replaced in failures(),
        // where the data folder is known.
        QTest::newRow("only folders and links")
            << u"c"_s << 200 << withManifest
            << QByteArray(
                   R"({"files":{"bin":{"type":"directory"},"bin/java":{"type":"link","target":"x"}}})")
            << u"Java binary missing after install: "_s
                   + JavaRuntime::javaExecutable(u"<folder>"_s);
        // The index and manifest URL are valid, so the name itself has to be what is refused.
        QTest::newRow("component climbs out") << u"../c"_s << 200 << withManifest << QByteArray()
                                              << u"Invalid Java runtime name: ../c"_s;
    }

    void failures()
    {
        QFETCH(QString, component);
        QFETCH(int, indexStatus);
        QFETCH(QByteArray, index);
        QFETCH(QByteArray, manifest);
        QFETCH(QString, error);
        index.replace("{{base}}", m_world->server.baseUrl().toEncoded());
        m_world->server.serve(indexPath, FakeReply::withStatus(indexStatus, index));
        m_world->server.serve(u"/m.json"_s, manifest.isEmpty() ? FakeReply::withStatus(404)
                                                               : FakeReply::ok(manifest));
        const std::shared_ptr<Completion> outcome = ensure(component);
        QCOMPARE(outcome->ok, false);
        QCOMPARE(outcome->path, QString());
        QCOMPARE(outcome->error, QString(error).replace(u"<folder>"_s, componentFolder(component)));
        // This file would sit beside the component folder, not in it: for c it is c.complete.json.
        // A failed run must not leave one behind.
        QVERIFY(!QFile::exists(componentFolder(component) + u".complete.json"_s));
    }

    // Catches a bare "timed out" when the file manifest's server stays silent: the player is
    // told which server did not answer, and for what.
    void silentManifestHostIsNamed()
    {
        setFetchTimings({300, 100, 1000});
        serveRuntime({});
        // Has to follow serveRuntime(), which serves a normal reply at the same path; this one
        // replaces it.
        m_world->server.serve(u"/m.json"_s, FakeReply::neverAnswer());
        const std::shared_ptr<Completion> outcome = ensure(u"c"_s);
        QCOMPARE(outcome->ok, false);
        QCOMPARE(outcome->error, u"Java runtime file list: %1 didn't answer in time"_s.arg(
                                     m_world->server.baseUrl().host()));
    }

    // The real runtime index: the first build of the component for the platform is asked for.
    void realRuntimeIndex_data()
    {
        QTest::addColumn<Platform::Os>("os");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("manifest");
        QTest::newRow("windows gamma")
            << Platform::Os::Windows << u"java-runtime-gamma"_s
            << u"/v1/packages/89ce85ccb518c62e18b4b58d63399ba2d9611426/manifest.json"_s;
        QTest::newRow("linux gamma")
            << Platform::Os::Linux << u"java-runtime-gamma"_s
            << u"/v1/packages/71651340afda9fe593026fa7c56b1d9e2dbc1292/manifest.json"_s;
        QTest::newRow("windows default")
            << Platform::Os::Windows << QString()
            << u"/v1/packages/cb4394a27089d19f65d5baa6cf0482c27c3c7865/manifest.json"_s;
        // An empty manifest column means that no build is expected, so the run must end after the
        // index.
        QTest::newRow("linux component without builds")
            << Platform::Os::Linux << u"minecraft-java-exe"_s << QString();
    }

    void realRuntimeIndex()
    {
        QFETCH(Platform::Os, os);
        QFETCH(QString, component);
        QFETCH(QString, manifest);
        // The platform key also depends on the processor, so other machines would pick other
        // builds from the index.
        if (archName() != "x86_64"_L1)
            QSKIP("the expected builds are those of 64-bit Intel and AMD machines");
        Platform::pinOsForTesting(os);
        QByteArray index = contentOf(QStringLiteral(HALVORAN_REAL_FIXTURES)
                                     + u"/piston-meta/java-runtime-all.json"_s);
        // Redirects the manifest URLs in the recorded index to the fake server, so the test can
        // see which one is requested without leaving the machine.
        index.replace("https://piston-meta.mojang.com", m_world->server.baseUrl().toEncoded());
        m_world->server.serve(indexPath, FakeReply::ok(index));
        // The 404 ends the run once the manifest has been asked for; the path of that request is
        // all the test needs.
        m_world->server.serve(u"/v1/packages/"_s, FakeReply::withStatus(404));

        const std::shared_ptr<Completion> outcome = ensure(component);
        QCOMPARE(outcome->ok, false);
        if (manifest.isEmpty()) {
            QCOMPARE(outcome->error, u"No Mojang Java runtime %1 for linux"_s.arg(component));
            QCOMPARE(m_world->server.requests().size(), 1);
        } else {
            QCOMPARE(outcome->error, u"Java runtime file list: HTTP 404"_s);
            // One request for the index and one for the manifest, so the last one recorded names
            // the chosen build.
            QCOMPARE(m_world->server.requests().size(), 2);
            QCOMPARE(m_world->server.requests().last().path, manifest);
        }
    }
};

// Runs the tests on a QCoreApplication, which provides the event loop that networking and waiting
// need without requiring a display.
QTEST_GUILESS_MAIN(JavaRuntimeTest)
#include "tst_javaruntime.moc"
