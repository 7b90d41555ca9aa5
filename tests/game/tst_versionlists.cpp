// The version lists every picker shares: real replies read as the services write them, broken
// replies read as empty lists, each list asked at its own address of the served world, a
// failure told once with its text, and game versions that could break out of their path segment
// refused before anything is sent.
#include "FakeServer.h"
#include "FaultScript.h"
#include "ServiceFixtures.h"
#include "ServiceWorld.h"
#include "game/FabricProfile.h"
#include "game/VersionLists.h"
#include "net/HttpFetch.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using VersionLists::FabricVersion;
using VersionLists::GameVersion;

namespace {

// A missing file aborts the whole run, because an empty body would otherwise parse as an empty
// list and look like a reader's fault.
QByteArray realFixture(const QString &relativePath)
{
    QFile file(QStringLiteral(HALVORAN_REAL_FIXTURES) + u'/' + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relativePath));
    return file.readAll();
}

// What one fetch reported.
template<typename Entry>
struct Outcome {
    // Stays 0 until something is reported, which tells silence apart from a reported failure; both
    // leave ok false.
    int calls = 0;
    bool ok = false;
    QList<Entry> list;
    QString error;
};

// Builds the callback that copies a report into the outcome. The callback shares ownership, so a
// reply that comes after the test function has returned still writes to live memory. A second
// report overwrites the first, and only the call count shows that it happened.
template<typename Entry>
VersionLists::Done<Entry> recordInto(const std::shared_ptr<Outcome<Entry>> &outcome)
{
    return [outcome](bool ok, const QList<Entry> &list, const QString &error) {
        ++outcome->calls;
        outcome->ok = ok;
        outcome->list = list;
        outcome->error = error;
    };
}

} // namespace

// The reader tests work on bytes alone. Each network test builds its own ServiceWorld, so the
// requests it counts can't come from another test or row.
class VersionListsTest : public QObject
{
    Q_OBJECT

private:
    // The window's GET in small: the launcher's fetch with its retries.
    VersionLists::Get getThrough(QNetworkAccessManager &manager)
    {
        // The manager is captured by reference and must outlive the returned function and its
        // requests. Callers here pass the manager of a ServiceWorld that lives for the whole test.
        return [&manager](const QUrl &url, std::function<void(bool, const QByteArray &)> done) {
            fetchWithRetry(
                &manager, url,
                [done = std::move(done)](const RequestOutcome &outcome, const QByteArray &body) {
                    // Only success or failure and the body are passed on. The reason for a failure
                    // is dropped here, so the error text the tests compare has to come from
                    // VersionLists itself.
                    done(outcome.succeeded(), body);
                });
        };
    }

private Q_SLOTS:
    // Catches a reader that misses the real replies' fields or their order.
    void readsRealReplies()
    {
        const QList<GameVersion> manifest =
            VersionLists::parseManifest(realFixture(u"piston-meta/version_manifest_v2.json"_s));
        // The exact count shows that no entry of the real reply is dropped or added.
        QCOMPARE(manifest.size(), 907);
        QCOMPARE(manifest.first(), (GameVersion{u"26.3-snapshot-9"_s, u"snapshot"_s}));
        QVERIFY(manifest.first().isSnapshot() && !manifest.first().isRelease());
        // The newest entry is a snapshot, so the first release has to be searched for; finding
        // 26.2 also shows that the reply's order was kept.
        const auto firstRelease = std::find_if(manifest.cbegin(), manifest.cend(),
                                               [](const GameVersion &v) { return v.isRelease(); });
        QCOMPARE(firstRelease->id, u"26.2"_s);
        // Besides releases and snapshots there are older types, and such an entry must answer
        // false to both questions.
        QVERIFY(std::any_of(manifest.cbegin(), manifest.cend(), [](const GameVersion &v) {
            return v.type == "old_beta"_L1 && !v.isRelease() && !v.isSnapshot();
        }));

        QCOMPARE(VersionLists::parseFabricVersions(
                     realFixture(u"fabric-meta/doc-example-v2-versions-game.json"_s)),
                 (QList<FabricVersion>{{u"1.14"_s, true}, {u"1.14 Pre-Release 5"_s, false}}));
        const QList<FabricVersion> loaders = VersionLists::parseFabricVersions(
            realFixture(u"fabric-meta/doc-example-v2-versions-loader.json"_s));
        // Both loaders are read, but only one is marked stable, so the filter returns a single
        // name while the list keeps two.
        QCOMPARE(VersionLists::stableVersions(loaders), QStringList{u"0.4.2+build.132"_s});
        QCOMPARE(loaders.size(), 2);
        QCOMPARE(VersionLists::parseFabricLoadersFor(
                     realFixture(u"fabric-meta/doc-example-v2-versions-loader-game.json"_s))
                     .size(),
                 2);
    }

    // Each row gives one body to all three readers and lists what each must make of it, since the
    // same bytes can be a valid list for one reader and nonsense for another.
    void readsBrokenRepliesAsEmpty_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<GameVersion>>("manifest");
        QTest::addColumn<QList<FabricVersion>>("fabricEntries");
        QTest::addColumn<QList<FabricVersion>>("loadersForGame");
        QTest::newRow("not json") << QByteArray("<html>busy</html>") << QList<GameVersion>{}
                                  << QList<FabricVersion>{} << QList<FabricVersion>{};
        QTest::newRow("empty") << QByteArray() << QList<GameVersion>{} << QList<FabricVersion>{}
                               << QList<FabricVersion>{};
        QTest::newRow("object where a list belongs")
            << QByteArray(R"({"versions": {"id": "1.21"}})") << QList<GameVersion>{}
            << QList<FabricVersion>{} << QList<FabricVersion>{};
        // Entries of the wrong kind are skipped, not turned into entries with blank names.
        QTest::newRow("entries that are not objects")
            << QByteArray(R"(["1.21", 5, null])") << QList<GameVersion>{} << QList<FabricVersion>{}
            << QList<FabricVersion>{};
        // The object is kept with an empty type and the number beside it is dropped. The Fabric
        // readers expect an array at the top, so they get nothing from this body.
        QTest::newRow("manifest entry without type beside a number")
            << QByteArray(R"({"versions": [{"id": "1.21"}, 4]})")
            << QList<GameVersion>{{u"1.21"_s, QString()}} << QList<FabricVersion>{}
            << QList<FabricVersion>{};
        // One body in two shapes. The plain reader takes both objects, the second with an empty
        // version because its own is nested under "loader". The reader for one game's loaders
        // skips the first, which has no "loader", and reads 0.16 from the second.
        QTest::newRow("missing stable reads false")
            << QByteArray(R"([{"version": "1.21"}, {"loader": {"version": "0.16"}}])")
            << QList<GameVersion>{} << QList<FabricVersion>{{u"1.21"_s, false}, {QString(), false}}
            << QList<FabricVersion>{{u"0.16"_s, false}};
        // Only a JSON true marks an entry as stable; the text "true" does not.
        QTest::newRow("stable as text is not stable")
            << QByteArray(R"([{"version": "1.21", "stable": "true"}])") << QList<GameVersion>{}
            << QList<FabricVersion>{{u"1.21"_s, false}} << QList<FabricVersion>{};
    }

    // Catches a reader that crashes, or invents entries, on a reply that is not the list.
    void readsBrokenRepliesAsEmpty()
    {
        QFETCH(QByteArray, body);
        QTEST(VersionLists::parseManifest(body), "manifest");
        QTEST(VersionLists::parseFabricVersions(body), "fabricEntries");
        QTEST(VersionLists::parseFabricLoadersFor(body), "loadersForGame");
    }

    // Catches a list asked at the wrong address, a fixture of fake-services that is missing, and
    // a reply handed over unread.
    void fetchesEachListFromTheServedWorld()
    {
        ServiceWorld world;
        QVERIFY(world.listening());
        ServiceFixtures fixtures(world.server, QStringLiteral(HALVORAN_SERVICE_FIXTURES));
        const VersionLists::Get get = getThrough(world.manager);
        // The fetches are tied to this object. It lives until the test ends, so none of the
        // callbacks is dropped here.
        QObject context;

        auto manifest = std::make_shared<Outcome<GameVersion>>();
        auto games = std::make_shared<Outcome<FabricVersion>>();
        auto loaders = std::make_shared<Outcome<FabricVersion>>();
        auto loadersFor = std::make_shared<Outcome<FabricVersion>>();
        VersionLists::fetchManifest(get, &context, recordInto(manifest));
        VersionLists::fetchFabricGames(get, &context, recordInto(games));
        VersionLists::fetchFabricLoaders(get, &context, recordInto(loaders));
        VersionLists::fetchFabricLoadersFor(get, u"1.21.11"_s, &context, recordInto(loadersFor));
        // The sum alone could be reached by one list reporting twice. The next check closes that
        // gap: ok starts as false, so four true values mean that each list reported, and with a
        // total of four each did so once.
        QTRY_COMPARE(manifest->calls + games->calls + loaders->calls + loadersFor->calls, 4);

        QVERIFY(manifest->ok && games->ok && loaders->ok && loadersFor->ok);
        QCOMPARE(manifest->list.first(), (GameVersion{u"1.21.11"_s, u"release"_s}));
        QCOMPARE(VersionLists::stableVersions(games->list),
                 (QStringList{u"1.21.11"_s, u"1.21.4"_s, u"1.20.1"_s}));
        // Unlike stableVersions, the set keeps versions that aren't stable, such as this release
        // candidate.
        QVERIFY(VersionLists::versionSet(games->list).contains(u"1.21.11-rc1"_s));
        // The newest loader is a beta, so the unfiltered list starts with 0.20.0-beta.1 and the
        // stable one with 0.19.5.
        QCOMPARE(loaders->list.first(), (FabricVersion{u"0.20.0-beta.1"_s, false}));
        QCOMPARE(VersionLists::stableVersions(loaders->list).first(), u"0.19.5"_s);
        QCOMPARE(VersionLists::stableVersions(loadersFor->list),
                 (QStringList{u"0.19.5"_s, u"0.19.4"_s}));
        QVERIFY(manifest->error.isEmpty());

        // The paths are compared whole, so the request for one game's loaders isn't counted as a
        // request for the general loader list, although its path begins the same way.
        const QStringList asked = world.requestedPaths();
        for (const QString &path :
             {u"/mc/game/version_manifest_v2.json"_s, u"/fabric-meta/v2/versions/game"_s,
              u"/fabric-meta/v2/versions/loader"_s, u"/fabric-meta/v2/versions/loader/1.21.11"_s})
            QCOMPARE(asked.count(path), 1);
    }

    // Catches a failed request reported as an empty success, or reported twice.
    void failedRequestIsToldOnceWithItsText()
    {
        ServiceWorld world;
        QVERIFY(world.listening());
        ServiceFixtures fixtures(world.server, QStringLiteral(HALVORAN_SERVICE_FIXTURES));
        QString ruleError;
        // The patterns cover everything below the two prefixes. A rule that can't be parsed leaves
        // the optional empty, and the message in ruleError is shown when the next check fails.
        std::optional<FaultScript> faults =
            FaultScript::parse({u"/mc/*=status:404"_s, u"/fabric-meta/*=status:404"_s}, &ruleError);
        QVERIFY2(faults, qPrintable(ruleError));
        // The fixtures still provide the normal answers; the filter hands each one to the script,
        // which turns it into a 404 before it is sent.
        world.server.setAnswerFilter(
            [&faults](const FakeRequest &request, const FakeReply &answer) {
                return faults->apply(request, answer);
            });
        const VersionLists::Get get = getThrough(world.manager);
        QObject context;
        auto manifest = std::make_shared<Outcome<GameVersion>>();
        auto games = std::make_shared<Outcome<FabricVersion>>();
        VersionLists::fetchManifest(get, &context, recordInto(manifest));
        VersionLists::fetchFabricGames(get, &context, recordInto(games));
        QTRY_COMPARE(manifest->calls + games->calls, 2);
        QVERIFY(!manifest->ok && manifest->list.isEmpty());
        QCOMPARE(manifest->error, u"Couldn't load the version list. Check your connection."_s);
        QVERIFY(!games->ok && games->list.isEmpty());
        QCOMPARE(games->error, VersionLists::fabricFailedText());
        // The wait has to run out for this to pass: a second report within 100 ms makes the
        // condition true and fails the test.
        QVERIFY(!QTest::qWaitFor([&] { return manifest->calls > 1 || games->calls > 1; }, 100));
    }

    void gameVersionInTheLoaderAddress_data()
    {
        QTest::addColumn<QString>("gameVersion");
        QTest::addColumn<QString>("encodedPath"); // empty: refused
        QTest::newRow("release") << u"1.21.11"_s << u"/fabric-meta/v2/versions/loader/1.21.11"_s;
        QTest::newRow("space") << u"1.14 Pre-Release 5"_s
                               << u"/fabric-meta/v2/versions/loader/1.14%20Pre-Release%205"_s;
        // The percent sign is itself encoded, so "%2F" in a version becomes "%252F" and can't be
        // decoded into a slash that would add a path segment. The plus becomes "%2B".
        QTest::newRow("plus and percent")
            << u"1.0+b%2F"_s << u"/fabric-meta/v2/versions/loader/1.0%2Bb%252F"_s;
        QTest::newRow("slash") << u"1.21/../../x"_s << QString();
        QTest::newRow("parent alone") << u".."_s << QString();
        QTest::newRow("backslash") << u"1.21\\x"_s << QString();
        QTest::newRow("query") << u"1.21?x=1"_s << QString();
        QTest::newRow("fragment") << u"1.21#x"_s << QString();
        QTest::newRow("newline") << u"1.21\nHost: x"_s << QString();
        // The _s suffix takes the literal's full length, so the string keeps all six characters
        // with the nul in the middle and doesn't end at 1.21.
        QTest::newRow("nul") << QString(u"1.21\0x"_s) << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    // Catches outside text that changes which document is asked for, and a refusal that still
    // sends a request or answers inside the call.
    void gameVersionInTheLoaderAddress()
    {
        QFETCH(QString, gameVersion);
        QFETCH(QString, encodedPath);
        ServiceWorld world;
        QVERIFY(world.listening());
        const QUrl url = FabricProfile::loaderListUrl(gameVersion);
        // The check and the address builder must agree: a version that isn't accepted gives an
        // empty URL, and an accepted one gives a full address.
        QCOMPARE(VersionLists::isSafeGameVersion(gameVersion), !encodedPath.isEmpty());
        if (!encodedPath.isEmpty())
            QCOMPARE(url.path(QUrl::FullyEncoded), encodedPath);
        else
            QVERIFY(url.isEmpty());

        QObject context;
        auto outcome = std::make_shared<Outcome<FabricVersion>>();
        // The reply is registered under the decoded path, because path() decodes by default: the
        // "space" row serves a path ending in "1.14 Pre-Release 5". For a refused version the
        // reply sits at an address nobody should ask for.
        world.server.serve(encodedPath.isEmpty() ? u"/unused"_s : url.path(),
                           FakeReply::ok(R"([{"loader": {"version": "0.19.5", "stable": true}}])"));
        VersionLists::fetchFabricLoadersFor(getThrough(world.manager), gameVersion, &context,
                                            recordInto(outcome));
        // Nothing may be reported before the fetch call has returned, not even a refusal that
        // needs no network, so callers can finish their own setup first.
        QCOMPARE(outcome->calls, 0);
        QTRY_COMPARE(outcome->calls, 1);
        QCOMPARE(outcome->ok, !encodedPath.isEmpty());
        if (encodedPath.isEmpty()) {
            QCOMPARE(outcome->error, VersionLists::refusedGameVersionText());
            // A refusal must come before sending, so the server has seen no request at all.
            QVERIFY(world.server.requests().isEmpty());
        } else {
            QCOMPARE(outcome->list, (QList<FabricVersion>{{u"0.19.5"_s, true}}));
        }
    }

    // Catches a reply delivered to a page that has gone (a closed dialog's widgets).
    void goneContextHearsNothing()
    {
        ServiceWorld world;
        QVERIFY(world.listening());
        world.server.serve(u"/mc/game/version_manifest_v2.json"_s,
                           FakeReply::ok(R"({"versions": []})"));
        auto manifest = std::make_shared<Outcome<GameVersion>>();
        auto refused = std::make_shared<Outcome<FabricVersion>>();
        {
            // The context dies at the end of this block, before the event loop has had a chance to
            // deliver a reply or the refusal. Both are therefore still pending when it goes.
            QObject context;
            VersionLists::fetchManifest(getThrough(world.manager), &context, recordInto(manifest));
            VersionLists::fetchFabricLoadersFor(getThrough(world.manager), u"../x"_s, &context,
                                                recordInto(refused));
        }
        // Only the manifest request goes out, since "../x" is refused without one. Waiting for it
        // proves that there really is a reply on its way to a context that is gone.
        QTRY_COMPARE(world.server.requests().size(), 1);
        // The reply arrives meanwhile and must find no one.
        QVERIFY(!QTest::qWaitFor([&] { return manifest->calls + refused->calls > 0; }, 200));
    }
};

QTEST_GUILESS_MAIN(VersionListsTest)
#include "tst_versionlists.moc"
