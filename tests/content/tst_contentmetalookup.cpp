/*
 * Runs ContentMetaLookup against a fake Modrinth and checks two things: the calls it sends and
 * what it leaves in ContentMetaCache. Each test registers the jars first, then starts a lookup
 * with hashes and a target, and spins the event loop until the answers are in. A full lookup goes
 * through identifying the files, loading their projects and checking for updates, each step fed by
 * the one before. The cache outlives a single run, so it can also say which hashes, and which
 * update checks for which target, were already asked.
 */
#include "ModrinthRig.h"
#include "content/ContentMetaCache.h"
#include "content/ContentMetaLookup.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

const ContentMetaCache::Target fabric121{u"1.21.11"_s, {u"fabric"_s}};

// Three jars of which the fake knows two, of one project.
struct ThreeJars {
    // Only the hash of these bytes matters, so any three distinct texts would do as jars.
    QByteArray sodium = "sodium 0.6.0";
    QByteArray sodiumOld = "sodium 0.5.0";
    QByteArray unknown = "a jar nobody knows";

    explicit ThreeJars(FakeModrinth &modrinth)
    {
        modrinth.addProject({{u"id"_s, u"AANobbMI"_s}, {u"slug"_s, u"sodium"_s},
                             {u"title"_s, u"Sodium"_s}, {u"icon_url"_s, u"https://x/icon.png"_s},
                             {u"project_type"_s, u"mod"_s}});
        // Both versions carry the loader and game version of fabric121, so an update check for
        // that target can match either. The tests expect v060 as the answer for the older jar's
        // hash.
        modrinth.addVersion(u"AANobbMI"_s, u"v050"_s, u"0.5.0"_s, u"sodium-0.5.0.jar"_s, sodiumOld,
                            {u"fabric"_s}, {u"1.21.11"_s});
        modrinth.addVersion(u"AANobbMI"_s, u"v060"_s, u"0.6.0"_s, u"sodium-0.6.0.jar"_s, sodium,
                            {u"fabric"_s}, {u"1.21.11"_s});
    }

    // The order counts: the two known jars come first and the unknown one last. Tests take the
    // known ones with mid(0, 2) and compare the first request's hashes in exactly this order.
    QStringList sha1s() const
    {
        return {ModrinthRig::sha1Of(sodium), ModrinthRig::sha1Of(sodiumOld),
                ModrinthRig::sha1Of(unknown)};
    }
};

// A missing key or a value that is no array gives an empty list, so a malformed request body fails
// the comparison instead of crashing the test.
QStringList strings(const QJsonValue &array)
{
    QStringList values;
    for (const QJsonValue &value : array.toArray())
        values.append(value.toString());
    return values;
}

} // namespace

class ContentMetaLookupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Exactly the three calls, each once, for exactly the files the previous answer named; the
    // unknown file stays an empty entry and a second run asks nothing.
    void threeJarsTwoKnown()
    {
        ModrinthRig rig;
        const ThreeJars jars(rig.modrinth);
        ContentMetaCache cache;
        ContentMetaLookup lookup(rig.service, cache);
        int finished = 0;
        QHash<QString, QString> learned;
        // The callbacks capture locals by reference, so those must stay alive while the event loop
        // runs. The second hash list, for files that need no more than an update check, is empty
        // here.
        lookup.start(jars.sha1s(), {}, fabric121,
                     [&](const QHash<QString, QString> &projects) { learned = projects; },
                     [&] { ++finished; });
        QTRY_COMPARE(finished, 1);

        const QList<FakeModrinth::Call> calls = rig.modrinth.calls();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.at(0).route, u"/version_files"_s);
        QCOMPARE(strings(calls.at(0).body.value("hashes"_L1)), jars.sha1s());
        QCOMPARE(calls.at(0).body.value("algorithm"_L1).toString(), u"sha1"_s);
        QCOMPARE(calls.at(1).route, u"/projects"_s);
        // Two known files share one project, yet its id is sent once, as a JSON array inside the
        // query string.
        QCOMPARE(calls.at(1).query.value(u"ids"_s), uR"(["AANobbMI"])"_s);
        QCOMPARE(calls.at(2).route, u"/version_files/update"_s);
        // Unlike the first call, this one may list its hashes in any order. Sorting both sides
        // compares them as sets, and the unknown jar must be absent.
        QStringList asked = strings(calls.at(2).body.value("hashes"_L1));
        asked.sort();
        QStringList known = jars.sha1s().mid(0, 2);
        known.sort();
        QCOMPARE(asked, known);
        QCOMPARE(strings(calls.at(2).body.value("loaders"_L1)), QStringList{u"fabric"_s});
        QCOMPARE(strings(calls.at(2).body.value("game_versions"_L1)), QStringList{u"1.21.11"_s});
        // Three jars and one project give two entries: one for each known file, none for the
        // unknown one.
        QCOMPARE(learned.size(), 2);

        const QString newest = ModrinthRig::sha1Of(jars.sodium);
        const QString older = ModrinthRig::sha1Of(jars.sodiumOld);
        const QString unknown = ModrinthRig::sha1Of(jars.unknown);
        // One meta object holds both the project's title and the version's number, so the answers
        // of two calls are merged under the file's hash.
        QCOMPARE(cache.meta(newest).value("title"_L1).toString(), u"Sodium"_s);
        QCOMPARE(cache.meta(older).value("version_number"_L1).toString(), u"0.5.0"_s);
        // The 0.6.0 jar already is the newest match, so its update is empty, while 0.5.0 is
        // offered v060.
        QVERIFY(cache.update(newest, fabric121).isEmpty());
        QCOMPARE(cache.update(older, fabric121).value("id"_L1).toString(), u"v060"_s);
        // Empty metadata alone can't tell an unknown file from one never looked up; asked() makes
        // that difference.
        QVERIFY(cache.asked(unknown));
        QVERIFY(cache.meta(unknown).isEmpty());

        rig.modrinth.clearCalls();
        QStringList unasked;
        for (const QString &sha1 : jars.sha1s())
            if (!cache.asked(sha1))
                unasked.append(sha1);
        QVERIFY(unasked.isEmpty());
    }

    // An update found for one game version is not offered to an instance of another: the check
    // is made again for the new target, and only the known files are asked.
    void updatesBelongToTheirTarget()
    {
        ModrinthRig rig;
        const ThreeJars jars(rig.modrinth);
        ContentMetaCache cache;
        ContentMetaLookup lookup(rig.service, cache);
        int finished = 0;
        lookup.start(jars.sha1s(), {}, fabric121, {}, [&] { ++finished; });
        QTRY_COMPARE(finished, 1);
        const ContentMetaCache::Target older{u"1.20.1"_s, {u"fabric"_s}};
        const QString old = ModrinthRig::sha1Of(jars.sodiumOld);
        // The first run checked this very file, but for 1.21.11. The cache keeps update answers by
        // target, so 1.20.1 counts as not asked yet.
        QVERIFY(!cache.updateAsked(old, older));
        QVERIFY(cache.update(old, older).isEmpty());
        rig.modrinth.clearCalls();
        // With the first list empty, the lookup skips identification and projects and goes
        // straight to the update check, hence the single call below.
        lookup.start({}, {old}, older, {}, [&] { ++finished; });
        // The counter carries over from the first run, so 2 means this second run has finished.
        QTRY_COMPARE(finished, 2);
        QCOMPARE(rig.modrinth.calls().size(), 1);
        QCOMPARE(strings(rig.modrinth.calls().first().body.value("game_versions"_L1)),
                 QStringList{u"1.20.1"_s});
        QVERIFY(cache.update(old, older).isEmpty()); // no 1.20.1 version exists
        // The empty answer for 1.20.1 must not overwrite the one found earlier for 1.21.11.
        QVERIFY(!cache.update(old, fabric121).isEmpty());
    }

    void targetShapesTheUpdateCheck_data()
    {
        QTest::addColumn<QString>("gameVersion");
        QTest::addColumn<QStringList>("loaders");
        QTest::addColumn<bool>("sendsGameVersions");
        QTest::newRow("resource pack") << u"1.21.11"_s << QStringList{u"minecraft"_s} << true;
        QTest::newRow("shader") << u"1.21.11"_s
                                << QStringList{u"iris"_s, u"optifine"_s, u"canvas"_s, u"vanilla"_s}
                                << true;
        // Without a game version the key is left out of the body altogether, not sent as an empty
        // list.
        QTest::newRow("no game version") << QString() << QStringList{u"fabric"_s} << false;
    }

    void targetShapesTheUpdateCheck()
    {
        QFETCH(QString, gameVersion);
        QFETCH(QStringList, loaders);
        QFETCH(bool, sendsGameVersions);
        ModrinthRig rig;
        const ThreeJars jars(rig.modrinth);
        ContentMetaCache cache;
        ContentMetaLookup lookup(rig.service, cache);
        bool finished = false;
        lookup.start({ModrinthRig::sha1Of(jars.sodium)}, {}, {gameVersion, loaders}, {},
                     [&] { finished = true; });
        QTRY_VERIFY(finished);
        // Filtered by route because the identifying and project calls come before it. The jar has
        // to be one the fake knows, or first() could find no call to read.
        const QJsonObject body = rig.modrinth.calls(u"/version_files/update"_s).first().body;
        QCOMPARE(strings(body.value("loaders"_L1)), loaders);
        QCOMPARE(body.contains("game_versions"_L1), sendsGameVersions);
    }

    // A failed first call ends the chain: nothing more is asked, nothing is reloaded, and the
    // files are not asked again.
    void failureEndsTheChain()
    {
        ModrinthRig rig;
        const ThreeJars jars(rig.modrinth);
        // The script matches the server's full path, while the recorded calls name the route
        // without the /modrinth/v2 prefix.
        rig.server.script(u"/modrinth/v2/version_files"_s, {FakeReply::withStatus(500)});
        ContentMetaCache cache;
        ContentMetaLookup lookup(rig.service, cache);
        bool finished = false;
        lookup.start(jars.sha1s(), {}, fabric121, {}, [&] { finished = true; });
        QTRY_COMPARE(rig.server.requests().size(), 1);
        // A second request would come straight after the answer.
        QVERIFY(!QTest::qWaitFor([&] { return rig.server.requests().size() > 1; }, 200));
        // The finished callback stays silent on failure, which is why the wait above counts
        // requests instead.
        QVERIFY(!finished);
        // The hashes count as asked although no answer came, so a caller that filters by asked()
        // won't send them again.
        QVERIFY(cache.asked(jars.sha1s().first()));
    }
};

QTEST_GUILESS_MAIN(ContentMetaLookupTest)
#include "tst_contentmetalookup.moc"
