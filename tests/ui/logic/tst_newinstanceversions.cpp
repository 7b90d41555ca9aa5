// The new-instance page's version lists: the chain that loads them against a fake of the three
// services, what it keeps and asks again, and what the Version step offers from them.
#include "FakeServer.h"
#include "FaultScript.h"
#include "TestEnvironment.h"
#include "net/HttpFetch.h"
#include "ui/logic/NewInstanceVersions.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The same constants serve the answers and count the requests, so a path that differs from what
// the code under test asks for shows up as a wrong hit count.
const QString manifestPath = u"/mc/game/version_manifest_v2.json"_s;
const QString gamesPath = u"/fabric-meta/v2/versions/game"_s;
const QString loadersPath = u"/fabric-meta/v2/versions/loader"_s;

// Newest first, as the service lists them: a snapshot, an old beta and four releases.
const QByteArray manifest = R"({"versions": [
    {"id": "1.21.12-pre1", "type": "snapshot"},
    {"id": "1.21.11", "type": "release"},
    {"id": "1.21.10", "type": "release"},
    {"id": "25w41a", "type": "snapshot"},
    {"id": "1.20.1", "type": "release"},
    {"id": "b1.7.3", "type": "old_beta"},
    {"id": "1.8.9", "type": "Release"}]})";
// Fabric supports neither 1.21.10 nor 1.20.1 here.
const QByteArray fabricGames =
    R"([{"version": "1.21.12-pre1", "stable": false}, {"version": "1.21.11", "stable": true},
        {"version": "25w41a", "stable": false}])";
// Only entries with "stable" set to true may be offered. 0.19.4 lacks the key and counts as not
// stable, which leaves 0.19.5 and 0.18.1.
const QByteArray fabricLoaders =
    R"([{"version": "0.20.0-beta.1", "stable": false}, {"version": "0.19.5", "stable": true},
        {"version": "0.19.4"}, {"version": "0.18.1", "stable": true}])";

// Keeps the order of the offer, so comparing the result checks the sorting as well as the filter.
QStringList idsOf(const NewInstanceVersions::Offer &offer)
{
    QStringList ids;
    for (const NewInstanceVersions::Item &item : offer.versions)
        ids.append(item.id);
    return ids;
}

// Reads the flag that marks a snapshot row, which the tests compare with their "tinted" column.
QStringList snapshotsOf(const NewInstanceVersions::Offer &offer)
{
    QStringList ids;
    for (const NewInstanceVersions::Item &item : offer.versions) {
        if (item.snapshot)
            ids.append(item.id);
    }
    return ids;
}

} // namespace

// Each test builds its own World, calls visit() to run the chain to its end, and then reads the
// result through offer(). Nothing is shared between rows, so the request counts start at zero each
// time.
class NewInstanceVersionsTest : public QObject
{
    Q_OBJECT

private:
    // A server that answers the three lists, with faults by path, and the lists' chain on it.
    struct World {
        // Members are destroyed in reverse order, so the lists and the network manager go before
        // the server, and the environment goes last.
        TestEnvironment environment;
        FakeServer server;
        QNetworkAccessManager manager;
        // Filled in the constructor, because parsing the rules can fail. The server's answer
        // filter reads it through a captured this, so a World has to stay where it was built.
        std::optional<FaultScript> faults;
        std::unique_ptr<NewInstanceVersions> versions;
        // Counts the onLoaded calls. visit() compares the value before and after, which tells a
        // chain that ended well from one that only ended.
        int loaded = 0;
        QStringList failures;

        // firstManifest, when given, is the manifest's first answer.
        World(const QStringList &faultRules, bool offline, const QByteArray &firstManifest = {})
        {
            // The order matters: the server listens before its address is read, and the variable
            // is set before the lists exist and can ask for anything.
            QVERIFY(server.listen());
            environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toEncoded());
            server.serve(manifestPath, FakeReply::ok(manifest));
            server.serve(gamesPath, FakeReply::ok(fabricGames));
            server.serve(loadersPath, FakeReply::ok(fabricLoaders));
            // Scripted answers come before the served one. With a single entry, the first visit
            // gets this body and the second gets the normal manifest.
            if (!firstManifest.isEmpty())
                server.script(manifestPath, {FakeReply::ok(firstManifest)});
            QString error;
            faults = FaultScript::parse(faultRules, &error);
            QVERIFY2(faults, qPrintable(error));
            server.setAnswerFilter([this](const FakeRequest &request, const FakeReply &answer) {
                return faults->apply(request, answer);
            });
            // Adapts the real fetch to the small callback the lists expect: whether it succeeded,
            // and the body. The status code is lost here, so the lists can judge a bad answer only
            // by that flag and the content.
            const VersionLists::Get get =
                [this](const QUrl &url, std::function<void(bool, const QByteArray &)> done) {
                    fetchWithRetry(&manager, url,
                                   [done = std::move(done)](const RequestOutcome &outcome,
                                                            const QByteArray &body) {
                                       done(outcome.succeeded(), body);
                                   });
                };
            versions = std::make_unique<NewInstanceVersions>(get, offline);
            // Both callbacks are set before the first load(), so no result can go uncounted.
            versions->onLoaded = [this] { ++loaded; };
            versions->onFailed = [this](const QString &text) { failures.append(text); };
        }

        // One visit of the Version step, until its chain has ended; true when the step could
        // fill (at once or when the chain ended), false when it failed or did not end.
        bool visit()
        {
            // Taken before load(), so a callback that fires during the call itself still counts as
            // this visit's.
            const int loadedBefore = loaded;
            const bool fillNow = versions->load();
            // The wait spins the event loop, which the replies need in order to arrive. A chain
            // that is not running skips it, and one still running after 10 seconds counts as a
            // failed visit.
            if (versions->isLoading()
                && !QTest::qWaitFor([&] { return !versions->isLoading(); }, 10000))
                return false;
            return fillNow || loaded > loadedBefore;
        }

        // Counts what reached the server, faulted answers and repeats included.
        qsizetype hits(const QString &path) const { return server.requests(path).size(); }
    };

private Q_SLOTS:
    void offers_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("snapshots");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("tinted");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("status");

        // Three of the seven entries remain. 1.8.9 drops out because its type is written "Release"
        // and the match is exact.
        QTest::newRow("vanilla: releases only, exact type, default current")
            << u"vanilla"_s << false << QString() << QStringList()
            << QStringList{u"1.21.11"_s, u"1.21.10"_s, u"1.20.1"_s} << QStringList() << u"1.21.11"_s
            << u"3 versions"_s;
        QTest::newRow("vanilla with snapshots, tinted, old kinds never")
            << u"vanilla"_s << true << u"1.20.1"_s << QStringList()
            << QStringList{u"1.21.12-pre1"_s, u"1.21.11"_s, u"1.21.10"_s, u"25w41a"_s, u"1.20.1"_s}
            << QStringList{u"1.21.12-pre1"_s, u"25w41a"_s} << u"1.20.1"_s << u"5 versions"_s;
        // The remembered 1.21.10 is a release, but the Fabric list lacks it, so the selection
        // moves to 1.21.11.
        QTest::newRow("fabric: only what Fabric supports")
            << u"fabric"_s << false << u"1.21.10"_s << QStringList() << QStringList{u"1.21.11"_s}
            << QStringList() << u"1.21.11"_s << u"1 version with Fabric support"_s;
        QTest::newRow("fabric with snapshots")
            << u"fabric"_s << true << u"25w41a"_s << QStringList()
            << QStringList{u"1.21.12-pre1"_s, u"1.21.11"_s, u"25w41a"_s}
            << QStringList{u"1.21.12-pre1"_s, u"25w41a"_s} << u"25w41a"_s
            << u"3 versions with Fabric support"_s;
        // Without a times limit the rule strikes each request. With no game list to compare
        // against, the releases all stay, 1.21.10 and 1.20.1 among them, and the status line keeps
        // its Fabric wording.
        QTest::newRow("fabric list failed: nothing filtered")
            << u"fabric"_s << false << QString() << QStringList{u"/fabric-meta/*/game=status:404"_s}
            << QStringList{u"1.21.11"_s, u"1.21.10"_s, u"1.20.1"_s} << QStringList() << u"1.21.11"_s
            << u"3 versions with Fabric support"_s;
        QTest::newRow("snapshots off: the chosen snapshot gives way to the newest release")
            << u"vanilla"_s << false << u"25w41a"_s << QStringList()
            << QStringList{u"1.21.11"_s, u"1.21.10"_s, u"1.20.1"_s} << QStringList() << u"1.21.11"_s
            << u"3 versions"_s;
    }

    // Catches a wrong filter, a snapshot drawn as a release, a lost selection and a wrong
    // status line.
    void offers()
    {
        QFETCH(QString, source);
        QFETCH(bool, snapshots);
        QFETCH(QString, remembered);
        QFETCH(QStringList, faults);
        World world(faults, false);
        // Holds for the row with the failed Fabric list too: only a failed manifest keeps the step
        // from filling.
        QVERIFY(world.visit());
        const NewInstanceVersions::Offer offer =
            world.versions->offer(source, snapshots, remembered);
        QTEST(idsOf(offer), "ids");
        QTEST(snapshotsOf(offer), "tinted");
        // Guards the at() call below, which needs a valid index.
        QVERIFY(offer.current >= 0);
        QTEST(offer.versions.at(offer.current).id, "current");
        QTEST(offer.status, "status");
        // The same for each row, so the stable loaders are in the offer for vanilla as well. The
        // extra parentheses keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(offer.loaders, (QStringList{u"0.19.5"_s, u"0.18.1"_s}));
    }

    // Catches a default that is not the newest row when "1.21.11" is not offered.
    void newestRowWhenTheDefaultIsMissing()
    {
        // The constructor only registers answers and requests nothing, so the manifest can still
        // be replaced before the visit.
        World world({}, false);
        world.server.serve(manifestPath,
                           FakeReply::ok(R"({"versions": [{"id": "1.20.2", "type": "release"},
                                             {"id": "1.20.1", "type": "release"}]})"));
        QVERIFY(world.visit());
        // With nothing remembered and no 1.21.11 in the list, the top row 1.20.2 is chosen. The
        // remembered 1.20.1 below proves that the fallback does not override a valid choice.
        const NewInstanceVersions::Offer offer = world.versions->offer(u"vanilla"_s, false, {});
        QCOMPARE(offer.current, 0);
        QCOMPARE(world.versions->offer(u"vanilla"_s, false, u"1.20.1"_s).current, 1);
    }

    // Each row describes two visits: what the first one does under a fault, and what the totals
    // are once the second has made up for it.
    void chain_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QByteArray>("firstManifest");
        QTest::addColumn<bool>("firstFills");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QList<qsizetype>>("hitsAfterTwoVisits"); // manifest, games, loaders
        QTest::addColumn<QStringList>("fabricIdsAfterTwoVisits");
        QTest::addColumn<QStringList>("loadersAfterTwoVisits");

        const QStringList supported{u"1.21.11"_s};
        const QStringList stable{u"0.19.5"_s, u"0.18.1"_s};
        QTest::newRow("kept: the second visit asks nothing")
            << QStringList() << false << QByteArray() << true << QString()
            << QList<qsizetype>{1, 1, 1} << supported << stable;
        // The manifest is asked for twice, the Fabric lists once each, in the second visit. The
        // count also shows that a 404 is not retried within a visit, as a retry would have met the
        // healthy answer.
        QTest::newRow("failed manifest: no Fabric requests, asked again next visit")
            << QStringList{u"/mc/*=status:404,times:1"_s} << false << QByteArray() << false
            << u"Couldn't load the version list. Check your connection."_s
            << QList<qsizetype>{2, 1, 1} << supported << stable;
        // The request itself succeeds, so the step fills and no failure is reported, but an
        // unreadable list must not be kept.
        QTest::newRow("manifest not json: empty, asked again next visit")
            << QStringList() << false << QByteArray("<html>Busy</html>") << true << QString()
            << QList<qsizetype>{2, 1, 1} << supported << stable;
        // Only the list that failed is asked for again. The manifest and the loaders stay at one
        // request each.
        QTest::newRow("failed Fabric game list asked again next visit")
            << QStringList{u"/fabric-meta/*/game=status:404,times:1"_s} << false << QByteArray()
            << true << QString() << QList<qsizetype>{1, 2, 1} << supported << stable;
        QTest::newRow("failed loader list asked again next visit")
            << QStringList{u"/fabric-meta/*/loader=status:404,times:1"_s} << false << QByteArray()
            << true << QString() << QList<qsizetype>{1, 1, 2} << supported << stable;
        // The lists come from the program itself, and Fabric offers all fifteen versions, since no
        // game list narrows them.
        QTest::newRow("offline lists: nothing asked")
            << QStringList() << true << QByteArray() << true << QString()
            << QList<qsizetype>{0, 0, 0}
            << QStringList{u"1.21.11"_s, u"1.21.10"_s, u"1.21.9"_s, u"1.21.8"_s, u"1.21.5"_s,
                           u"1.21.4"_s,  u"1.21.1"_s,  u"1.20.6"_s, u"1.20.4"_s, u"1.20.1"_s,
                           u"1.19.4"_s,  u"1.18.2"_s,  u"1.16.5"_s, u"1.12.2"_s, u"1.8.9"_s}
            << QStringList{u"0.19.5"_s, u"0.19.4"_s};
    }

    // Catches a list that a passing failure leaves empty for the whole run, a kept list asked
    // for again, a Fabric request after a failed manifest, and a chain that reports nothing.
    void chain()
    {
        QFETCH(QStringList, faults);
        QFETCH(bool, offline);
        QFETCH(QByteArray, firstManifest);
        QFETCH(QString, failure);
        World world(faults, offline, firstManifest);
        QTEST(world.visit(), "firstFills");
        // Compares the whole list, so a failure reported twice fails the test just like one that
        // is missing.
        QCOMPARE(world.failures, failure.isEmpty() ? QStringList() : QStringList{failure});
        if (!firstManifest.isEmpty())
            QCOMPARE(world.versions->offer(u"vanilla"_s, false, {}).status, u"0 versions"_s);
        // Has to run between the visits: the second one asks for both Fabric lists and would hide
        // a request made too early.
        if (!failure.isEmpty())
            QCOMPARE(world.hits(gamesPath) + world.hits(loadersPath), qsizetype(0));
        // Must fill in each row, whatever the first visit met, because the faults here strike only
        // once.
        QVERIFY(world.visit());
        QVERIFY(!world.versions->isLoading());
        QTEST((QList<qsizetype>{world.hits(manifestPath), world.hits(gamesPath),
                                world.hits(loadersPath)}),
              "hitsAfterTwoVisits");
        const NewInstanceVersions::Offer offer = world.versions->offer(u"fabric"_s, false, {});
        QTEST(idsOf(offer), "fabricIdsAfterTwoVisits");
        QTEST(offer.loaders, "loadersAfterTwoVisits");
        if (offline)
            QCOMPARE(offer.status, u"15 versions with Fabric support"_s);
    }
};

QTEST_GUILESS_MAIN(NewInstanceVersionsTest)
#include "tst_newinstanceversions.moc"
