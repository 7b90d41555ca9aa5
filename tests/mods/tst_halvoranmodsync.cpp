#include "JsonEdit.h"
#include "ModWorld.h"
#include "ShortRateFloorWindow.h"
#include "SyncWorld.h"
#include "mods/HalvoranModSync.h"
#include "mods/ModPrepResult.h"
#include "mods/ModSetChoice.h"
#include "net/RateFloorWatch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(FakeReply)

namespace {

const QString clientJar = u"halvoran-client-1.4.0.jar"_s;
const QString fabricApiJar = u"fabric-api-0.141.6+1.21.11.jar"_s;
const QString sodiumJar = u"sodium-fabric-0.6.13+mc1.21.11.jar"_s;
const QString lithiumJar = u"lithium-fabric-0.18.1+mc1.21.11.jar"_s;
const QStringList fixtureJars{clientJar, fabricApiJar, sodiumJar, lithiumJar};

const QString extraJar = u"extra-mod-1.0.jar"_s;

// The rate floor's window in the trickle tests, and how long such a check may take: five cut
// attempts and the waits between them, on a loaded machine.
constexpr int floorWindowMs = 1200;
constexpr int trickleCheckMs = 120000;

// A host that answers and then sends a byte every 100 ms.
FakeReply trickleOf(const QByteArray &body)
{
    return FakeReply::paced(body, 1, 100);
}

// An address on this machine where nobody listens.
QString closedPortUrl(const QString &path)
{
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost))
        return QString();
    return u"http://127.0.0.1:%1%2"_s.arg(closed.serverPort()).arg(path);
}

QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes of a jar that no other test jar shares.
QByteArray extraJarBytes()
{
    return QByteArray(4096, 'x').append("extra");
}

QString retryLine(const QString &name, int attempt, const QString &reason)
{
    return u"retrying\u2026 %1 (attempt %2/5): %3"_s.arg(name).arg(attempt).arg(reason);
}

QStringList linesStartingWith(const QStringList &lines, const QString &prefix)
{
    QStringList matching;
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            matching.append(line);
    }
    return matching;
}

} // namespace

class TestHalvoranModSync : public QObject
{
    Q_OBJECT

private slots:
    // The active set is read afresh on every call, so a set changed on disk is noticed.
    void activeSetFollowsTheDisk()
    {
        ModWorld world;
        const QString appDir = world.path(u"app/halvoran"_s);
        const QString dataDir = world.path(u"data"_s);
        const HalvoranModSync sync(nullptr, dataDir, appDir);
        QString note;
        QCOMPARE(sync.activeModSetDir(&note), QString());
        QCOMPARE(note, u"Application set in %1: no folder"_s.arg(appDir));

        world.put(appDir + u"/mods"_s, u"halvoran-client-1.jar"_s, "jar");
        QCOMPARE(sync.activeModSetDir(), appDir);
        world.put(downloadedModSetDir(dataDir) + u"/mods"_s, u"halvoran-client-2.jar"_s, "jar");
        QCOMPARE(sync.activeModSetDir(&note), downloadedModSetDir(dataDir));
        QCOMPARE(note, QString());
    }

    // The whole road on a first start: every line in order, the set exactly as served, nothing
    // left behind, and a manifest fetched past any cache.
    void installsTheSetIntoAnEmptyDataFolder()
    {
        SyncWorld world;
        world.sync->check(); // a second check while one runs is ignored
        QVERIFY(world.runCheck());

        const QString summary = u"Halvoran Client mods updated to epoch 2, seq 7 (2025.11-r7)."_s;
        QCOMPARE(world.outcome(), (SyncOutcome{true, true, summary}));
        QStringList expected{u"Checking for Halvoran Client updates..."_s,
                             u"New Halvoran Client mods available (epoch 2, seq 7)."_s};
        for (const QString &jar : fixtureJars)
            expected.append(u"Downloading %1 (0.0 MB)..."_s.arg(jar));
        expected.append(summary);
        QCOMPARE(world.lines, expected);

        const QString current = world.currentDir();
        QCOMPARE(fileContent(modsManifestPath(current)), world.servedManifest());
        for (const QString &jar : fixtureJars)
            QCOMPARE(fileSha256(current + u"/mods/"_s + jar), sha256Of(world.jar(jar)));
        QCOMPARE(world.leftovers(), QStringList());
        QCOMPARE(world.sync->activeModSetDir(), current);

        const QList<FakeRequest> manifestRequests =
            world.server.requests(SyncWorld::manifestPath());
        QCOMPARE(manifestRequests.size(), 1);
        QCOMPARE(manifestRequests.first().header("Cache-Control"), "no-cache");
        QCOMPARE(world.jarRequests().size(), fixtureJars.size());
    }

    void upToDate_data()
    {
        QTest::addColumn<bool>("reorderedUpperCase");
        QTest::newRow("the same manifest") << false;
        QTest::newRow("mods reordered, digests in upper case") << true;
    }

    // The same release with the same jars fetches nothing and changes nothing.
    void upToDate()
    {
        QFETCH(bool, reorderedUpperCase);
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        const QByteArray before = SyncWorld::treeDigest(world.currentDir());
        if (reorderedUpperCase) {
            QJsonArray mods;
            for (const QJsonValue mod : world.manifest().value("mods"_L1).toArray()) {
                QJsonObject entry = mod.toObject();
                entry.insert(u"sha256"_s, entry.value("sha256"_L1).toString().toUpper());
                mods.prepend(entry);
            }
            world.serveManifest(withJsonValue(world.manifest(), u"mods"_s, mods));
        }

        QVERIFY(world.runCheck());
        QCOMPARE(
            world.outcome(),
            (SyncOutcome{true, false, u"Halvoran Client mods are up to date (epoch 2, seq 7)."_s}));
        QCOMPARE(world.jarRequests().size(), 0);
        QCOMPARE(SyncWorld::treeDigest(world.currentDir()), before);
    }

    // An older server release never replaces the local set, even with other files.
    void keepsTheLocalSetWhenTheServerIsOlder()
    {
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        QJsonObject older = withJsonValue(world.manifest(), u"release/epoch"_s, 1);
        older = withJsonValue(older, u"mods/3"_s, QJsonValue::Undefined);
        world.serveManifest(older);

        QVERIFY(world.runCheck());
        QCOMPARE(world.outcome(),
                 (SyncOutcome{true, false,
                              u"Server mods (epoch 1, seq 7) are older than the local set "
                              "(epoch 2, seq 7); keeping the local set."_s}));
        QCOMPARE(world.jarRequests().size(), 0);
    }

    // A newer release with the same jars changes what the set says (here the mods to take
    // out), so it is installed, from the jars already here.
    void appliesANewerReleaseWithTheSameJars()
    {
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        QJsonObject newer = withJsonValue(world.manifest(), u"release/seq"_s, 8);
        newer = withJsonValue(newer, u"removeIds"_s, QJsonArray{u"optifabric"_s, u"iris"_s});
        const QByteArray served = QJsonDocument(newer).toJson();
        world.serveManifest(served);

        QVERIFY(world.runCheck());
        QCOMPARE(world.outcome(),
                 (SyncOutcome{true, true,
                              u"Halvoran Client mods updated to epoch 2, seq 8 (2025.11-r7)."_s}));
        QCOMPARE(world.jarRequests().size(), 0);
        QCOMPARE(linesStartingWith(world.lines, u"Downloading"_s), QStringList());
        QCOMPARE(world.lines.filter(u" already on this computer."_s).size(), fixtureJars.size());
        QCOMPARE(fileContent(modsManifestPath(world.currentDir())), served);
        QCOMPARE(world.leftovers(), QStringList());
    }

    // A jar of the set beside the program is copied even when that set as a whole is unusable.
    void copiesAJarFromTheApplicationSet()
    {
        SyncWorld world;
        world.environment.writeFile(u"app/halvoran/mods/"_s + clientJar, world.jar(clientJar));
        world.environment.writeFile(u"app/halvoran/mods-manifest.json"_s,
                                    R"({"mods": [{"file": "gone.jar", "role": "client"}]})");

        QVERIFY(world.runCheck());
        QCOMPARE(world.outcome().changed, true);
        QVERIFY(world.lines.contains(u"%1 already on this computer."_s.arg(clientJar)));
        QCOMPARE(world.server.requests(SyncWorld::jarPath(clientJar)).size(), 0);
        QCOMPARE(world.jarRequests().size(), fixtureJars.size() - 1);
        QCOMPARE(fileSha256(world.currentDir() + u"/mods/"_s + clientJar),
                 sha256Of(world.jar(clientJar)));
    }

    // The address in HALVORAN_MODS_MANIFEST_URL is used, and makes jars on this machine
    // trusted.
    void usesALocalManifestAddressFromTheEnvironment()
    {
        SyncWorld world(SyncWorld::Address::ManifestVariable);
        QVERIFY(world.runCheck());
        QCOMPARE(world.outcome().ok, true);
        QCOMPARE(world.outcome().changed, true);
    }

    void manifestUrl_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("servicesBase");
        QTest::addColumn<QString>("expected");
        const QString builtin = u"https://quennith.net/halvoran/mods/mods-manifest.json"_s;
        QTest::newRow("unset") << QByteArray() << QByteArray() << builtin;
        QTest::newRow("http on 127.0.0.1") << QByteArray("http://127.0.0.1:8080/m.json")
                                           << QByteArray() << u"http://127.0.0.1:8080/m.json"_s;
        QTest::newRow("https on localhost") << QByteArray("https://localhost/m.json")
                                            << QByteArray() << u"https://localhost/m.json"_s;
        QTest::newRow("http on ::1")
            << QByteArray("http://[::1]:9/m.json") << QByteArray() << u"http://[::1]:9/m.json"_s;
        QTest::newRow("another host")
            << QByteArray("https://example.com/m.json") << QByteArray() << builtin;
        QTest::newRow("another scheme")
            << QByteArray("ftp://localhost/m.json") << QByteArray() << builtin;
        QTest::newRow("another loopback address")
            << QByteArray("http://127.0.0.2/m.json") << QByteArray() << builtin;
        QTest::newRow("the services base")
            << QByteArray() << QByteArray("http://127.0.0.1:9000")
            << u"http://127.0.0.1:9000/halvoran/mods/mods-manifest.json"_s;
        QTest::newRow("the variable over the base")
            << QByteArray("http://localhost:1/m.json") << QByteArray("http://127.0.0.1:9000")
            << u"http://localhost:1/m.json"_s;
    }

    // Only an http(s) address on this machine may replace the built-in manifest address.
    void manifestUrl()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, servicesBase);
        QFETCH(QString, expected);
        TestEnvironment environment;
        environment.set("HALVORAN_MODS_MANIFEST_URL", variable);
        environment.set("HALVORAN_SERVICES_BASE", servicesBase);
        QCOMPARE(HalvoranModSync::manifestUrl(), QUrl(expected));
    }

    void rejectsABrokenManifest_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("summary");
        const QByteArray tooLarge = "{\"pad\":\"" + QByteArray(262144, 'a') + "\"}";
        const QString fabricApi = u"fabric-api-0.141.6+1.21.11.jar"_s;
        QTest::newRow("1 too large") << tooLarge << QString() << QJsonValue()
                                     << u"The answer from 127.0.0.1 is too large (over 256 KiB)"_s;
        QTest::newRow("2 not JSON") << QByteArray("{\"mods\": [") << QString() << QJsonValue()
                                    << u"manifest is not valid JSON"_s;
        QTest::newRow("2 not an object")
            << QByteArray("[]") << QString() << QJsonValue() << u"manifest is not valid JSON"_s;
        QTest::newRow("3 formatVersion 2") << QByteArray() << u"formatVersion"_s << QJsonValue(2)
                                           << u"unsupported manifest formatVersion"_s;
        QTest::newRow("4 no release")
            << QByteArray() << u"release"_s << QJsonValue(QJsonValue::Undefined)
            << u"manifest has no release {epoch, seq} block"_s;
        QTest::newRow("5 epoch 0") << QByteArray() << u"release/epoch"_s << QJsonValue(0)
                                   << u"release needs epoch >= 1 and seq"_s;
        QTest::newRow("6 no mods")
            << QByteArray() << u"mods"_s << QJsonValue(QJsonArray()) << u"manifest lists no mods"_s;
        QTest::newRow("7 unsafe file name")
            << QByteArray() << u"mods/1/file"_s << QJsonValue(u"../evil.jar"_s)
            << u"unsafe mod file name \"../evil.jar\""_s;
        QTest::newRow("8 short sha256")
            << QByteArray() << u"mods/1/sha256"_s << QJsonValue(QString(63, u'a'))
            << u"%1 has no valid sha256"_s.arg(fabricApi);
        QTest::newRow("9 foreign url")
            << QByteArray() << u"mods/1/url"_s << QJsonValue(u"https://example.com/a.jar"_s)
            << u"%1 url must be https://quennith.net/..."_s.arg(fabricApi);
        QTest::newRow("10 negative size") << QByteArray() << u"mods/1/size"_s << QJsonValue(-1)
                                          << u"%1 has an unreasonable size"_s.arg(fabricApi);
        QTest::newRow("11 no client")
            << QByteArray() << u"mods/0/role"_s << QJsonValue(u"dependency"_s)
            << u"manifest has no client mod"_s;
    }

    // A manifest that breaks a rule ends the check with the rule's text before any jar is
    // fetched or any folder made.
    void rejectsABrokenManifest()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        QFETCH(QString, summary);
        SyncWorld world;
        if (raw.isEmpty())
            world.serveManifest(withJsonValue(world.manifest(), path, value));
        else
            world.serveManifest(raw);

        QVERIFY(world.runCheck());
        QCOMPARE(world.outcome(), (SyncOutcome{false, false, summary}));
        QCOMPARE(world.lines.last(), summary);
        QCOMPARE(world.jarRequests().size(), 0);
        QVERIFY(!QFileInfo::exists(QDir(world.dataDir()).filePath(u"halvoran"_s)));
    }

    void unreachableManifest_data()
    {
        QTest::addColumn<QList<FakeReply>>("replies");
        QTest::addColumn<int>("requests");
        QTest::newRow("503 five times")
            << QList<FakeReply>(5, FakeReply::withStatus(503, "busy")) << 5;
        QTest::newRow("204") << QList<FakeReply>{FakeReply::withStatus(204)} << 1;
        QTest::newRow("404") << QList<FakeReply>{FakeReply::withStatus(404)} << 1;
    }

    // A manifest that cannot be had ends the check quietly after the retries the rule allows.
    void unreachableManifest()
    {
        QFETCH(QList<FakeReply>, replies);
        QFETCH(int, requests);
        SyncWorld world;
        world.server.script(SyncWorld::manifestPath(), replies);

        QVERIFY(world.runCheck());
        QCOMPARE(world.outcome(), (SyncOutcome{true, false, QString()}));
        QStringList expected{u"Checking for Halvoran Client updates..."_s};
        for (int attempt = 2; attempt <= requests; ++attempt)
            expected.append(retryLine(u"mods manifest"_s, attempt, u"HTTP 503"_s));
        if (requests > 1)
            expected.append(
                u"gave up on mods manifest after %1 attempts: HTTP 503"_s.arg(requests));
        expected.append(QString());
        QCOMPARE(world.lines, expected);
        QCOMPARE(world.server.requests(SyncWorld::manifestPath()).size(), requests);
        QCOMPARE(world.leftovers(), QStringList());
    }

    // Catches a trickling manifest holding the check, or its retries told as anything but too
    // slow: the rate floor cuts each attempt, and the check ends quietly after the last.
    void tricklingManifestEndsWithinItsAttempts()
    {
        SyncWorld world;
        const ShortRateFloorWindow window(floorWindowMs);
        world.server.serve(SyncWorld::manifestPath(), trickleOf(world.servedManifest()));

        QVERIFY(world.runCheck(trickleCheckMs));
        QCOMPARE(world.outcome(), (SyncOutcome{true, false, QString()}));
        QStringList expected{u"Checking for Halvoran Client updates..."_s};
        for (int attempt = 2; attempt <= 5; ++attempt)
            expected.append(
                retryLine(u"mods manifest"_s, attempt, RateFloorWatch::tooSlowText(floorWindowMs)));
        expected.append(u"gave up on mods manifest after 5 attempts: "_s
                        + RateFloorWatch::tooSlowText(floorWindowMs));
        expected.append(QString());
        QCOMPARE(world.lines, expected);
        QCOMPARE(world.server.requests(SyncWorld::manifestPath()).size(), 5);
        QCOMPARE(world.leftovers(), QStringList());
    }

    // A jar that keeps failing its digest is retried four times, then the check fails with the
    // digest it got, and the set in use is untouched.
    void wrongDigestJarLeavesTheSetInUse()
    {
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        const QByteArray before = SyncWorld::treeDigest(world.currentDir());
        const QByteArray bytes = extraJarBytes();
        world.serveNewerReleaseWith(extraJar, bytes);
        world.server.script(SyncWorld::jarPath(extraJar),
                            QList<FakeReply>(5, FakeReply::ok(bytes).withWrongBytes()));

        QVERIFY(world.runCheck());
        QByteArray wrong = bytes;
        for (char &byte : wrong)
            byte = char(~byte);
        const QString summary =
            u"%1 failed its sha256 check (got %2)"_s.arg(extraJar, sha256Of(wrong).left(12));
        QCOMPARE(world.outcome(), (SyncOutcome{false, false, summary}));
        QStringList retries;
        for (int attempt = 2; attempt <= 5; ++attempt)
            retries.append(retryLine(extraJar, attempt, u"checksum mismatch"_s));
        QCOMPARE(linesStartingWith(world.lines, u"retrying"_s), retries);
        QCOMPARE(world.server.requests(SyncWorld::jarPath(extraJar)).size(), 5);
        QCOMPARE(SyncWorld::treeDigest(world.currentDir()), before);
        QCOMPARE(world.leftovers(), QStringList());
    }

    void recoversFromOneFailedJarAnswer_data()
    {
        QTest::addColumn<FakeReply>("fault");
        QTest::addColumn<QString>("reason");
        const QByteArray bytes = extraJarBytes();
        QTest::newRow("connection closed mid-jar")
            << FakeReply::ok(bytes).truncatedAt(1000) << QString();
        QTest::newRow("HTTP 503") << FakeReply::withStatus(503) << u"HTTP 503"_s;
        QTest::newRow("wrong bytes")
            << FakeReply::ok(bytes).withWrongBytes() << u"checksum mismatch"_s;
        // Held to its listed size as it arrives.
        QTest::newRow("longer than listed")
            << FakeReply::ok(bytes + "tail") << u"too large (over 4101 bytes)"_s;
    }

    // One bad answer costs one retry; the next answer places the jar.
    void recoversFromOneFailedJarAnswer()
    {
        QFETCH(FakeReply, fault);
        QFETCH(QString, reason);
        SyncWorld world;
        const QByteArray bytes = extraJarBytes();
        world.serveManifest(world.withExtraJar(world.manifest(), extraJar, bytes));
        world.server.script(SyncWorld::jarPath(extraJar), {fault});

        QVERIFY(world.runCheck());
        QCOMPARE(world.outcome().changed, true);
        const QStringList retries = linesStartingWith(world.lines, u"retrying"_s);
        QCOMPARE(retries.size(), 1);
        if (!reason.isEmpty())
            QCOMPARE(retries.first(), retryLine(extraJar, 2, reason));
        QVERIFY(retries.first().startsWith(retryLine(extraJar, 2, QString())));
        QCOMPARE(fileContent(world.currentDir() + u"/mods/"_s + extraJar), bytes);
    }

    // Catches a jar held to a fixed limit rather than its known size while it arrives, and cut
    // with words of its own: past its size (or the limit, for a jar of no given size) it is cut
    // off rather than stored, told as too large, and asked for again as a wrong jar is.
    void cutsOffAJarPastItsSize_data()
    {
        QTest::addColumn<bool>("sizeGiven");
        QTest::addColumn<QString>("reason");
        QTest::newRow("past its size") << true << u"too large (over 4101 bytes)"_s;
        QTest::newRow("no size, past the limit") << false << u"too large (over 64 KiB)"_s;
    }
    void cutsOffAJarPastItsSize()
    {
        QFETCH(bool, sizeGiven);
        SyncWorld world;
        world.sync->setJarSizeLimitForTesting(64 * 1024);
        const QByteArray bytes = extraJarBytes();
        QJsonObject manifest = world.withExtraJar(world.manifest(), extraJar, bytes);
        if (!sizeGiven) {
            QJsonArray mods = manifest.value("mods"_L1).toArray();
            QJsonObject extra = mods.last().toObject();
            extra.remove(u"size"_s);
            mods.replace(mods.size() - 1, extra);
            manifest.insert(u"mods"_s, mods);
        }
        world.serveManifest(manifest);
        world.server.script(SyncWorld::jarPath(extraJar),
                            {FakeReply::ok(QByteArray(64 * 1024 + 1, 'z'))});

        QVERIFY(world.runCheck());
        QCOMPARE(world.outcome().changed, true);
        QFETCH(QString, reason);
        QCOMPARE(linesStartingWith(world.lines, u"retrying"_s),
                 QStringList{retryLine(extraJar, 2, reason)});
        QCOMPARE(fileContent(world.currentDir() + u"/mods/"_s + extraJar), bytes);
    }

    void silentJarHostEndsTheCheck_data()
    {
        QTest::addColumn<bool>("nobodyListens"); // else the host answers as below
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("summary");
        // It was reached: how it failed to answer is told, not that it couldn't be reached.
        const QString silent = u"127.0.0.1 didn't answer in time"_s;
        QTest::newRow("never answers") << false << FakeReply::neverAnswer() << silent;
        QTest::newRow("a few bytes, then silent")
            << false << FakeReply::ok(extraJarBytes()).stalledAt(3) << silent;
        QTest::newRow("answers 503")
            << false << FakeReply::withStatus(503) << u"127.0.0.1 is busy (HTTP 503)"_s;
        QTest::newRow("nobody listens")
            << true << FakeReply() << u"Couldn't reach 127.0.0.1: Connection refused"_s;
    }

    // Catches a hung or failing mod host keeping the check through five attempts: once the
    // host has delivered nothing for the give-up time, its next failure ends the check naming
    // it, and the set in use stays as it was.
    void silentJarHostEndsTheCheck()
    {
        QFETCH(bool, nobodyListens);
        QFETCH(FakeReply, answer);
        QFETCH(QString, summary);
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        const QByteArray before = SyncWorld::treeDigest(world.currentDir());
        QJsonObject newer = withJsonValue(
            world.withExtraJar(world.manifest(), extraJar, extraJarBytes()), u"release/seq"_s, 8);
        if (nobodyListens) {
            const qsizetype last = newer.value("mods"_L1).toArray().size() - 1;
            newer = withJsonValue(newer, u"mods/%1/url"_s.arg(last),
                                  closedPortUrl(SyncWorld::jarPath(extraJar)));
        } else {
            world.server.serve(SyncWorld::jarPath(extraJar), answer);
        }
        world.serveManifest(newer);
        world.sync->setTimings({.jarTransferTimeoutMs = 300, .flowMs = 100, .hostGiveUpMs = 1000});

        QElapsedTimer clock;
        clock.start();
        QVERIFY(world.runCheck());
        QVERIFY2(clock.elapsed() < 5000, qPrintable(world.outcome().summary));
        QCOMPARE(world.outcome(), (SyncOutcome{false, false, summary}));
        QVERIFY(world.server.requests(SyncWorld::jarPath(extraJar)).size() < 5);
        QCOMPARE(SyncWorld::treeDigest(world.currentDir()), before);
        QCOMPARE(world.leftovers(), QStringList());
    }

    // Catches a trickling jar holding the check, or told as anything but too slow: the rate
    // floor cuts each attempt, each retry says why, the last failure ends the check naming the
    // host, and the set in use stays as it was.
    void tricklingJarEndsWithinItsAttempts()
    {
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        const QByteArray before = SyncWorld::treeDigest(world.currentDir());
        const QByteArray bytes = extraJarBytes();
        world.serveNewerReleaseWith(extraJar, bytes);
        world.server.serve(SyncWorld::jarPath(extraJar), trickleOf(bytes));
        // The host is never given up here: the attempts alone end the trickle.
        world.sync->setTimings({.hostGiveUpMs = trickleCheckMs * 10});
        const ShortRateFloorWindow window(floorWindowMs);

        QVERIFY(world.runCheck(trickleCheckMs));
        const QString tooSlow = RateFloorWatch::tooSlowText(floorWindowMs);
        QCOMPARE(world.outcome(),
                 (SyncOutcome{false, false,
                              u"download of %1 failed: 127.0.0.1 is %2"_s.arg(extraJar, tooSlow)}));
        QStringList retries;
        for (int attempt = 2; attempt <= 5; ++attempt)
            retries.append(retryLine(extraJar, attempt, tooSlow));
        QCOMPARE(linesStartingWith(world.lines, u"retrying"_s), retries);
        QCOMPARE(world.server.requests(SyncWorld::jarPath(extraJar)).size(), 5);
        QCOMPARE(SyncWorld::treeDigest(world.currentDir()), before);
        QCOMPARE(world.leftovers(), QStringList());
    }

    // Catches a host given up while it plainly delivers: a jar that streams for longer than the
    // give-up time and then breaks or stalls is retried, not taken for a silent host.
    void flowingJarHostIsNotGivenUp_data()
    {
        QTest::addColumn<bool>("stalls"); // else the connection breaks
        QTest::addColumn<HalvoranModSync::Timings>("timings");
        QTest::newRow("then breaks")
            << false
            << HalvoranModSync::Timings{
                   .jarTransferTimeoutMs = 1000, .flowMs = 400, .hostGiveUpMs = 1000};
        QTest::newRow("then stalls")
            << true
            << HalvoranModSync::Timings{
                   .jarTransferTimeoutMs = 500, .flowMs = 300, .hostGiveUpMs = 1500};
    }
    void flowingJarHostIsNotGivenUp()
    {
        QFETCH(bool, stalls);
        QFETCH(HalvoranModSync::Timings, timings);
        SyncWorld world;
        const QByteArray bytes = QByteArray(16000, 'f').append("flowing");
        world.serveManifest(world.withExtraJar(world.manifest(), extraJar, bytes));
        // About two seconds in all.
        const FakeReply cutAfterAWhile = FakeReply::trickledThenCut(bytes, stalls);
        world.server.script(SyncWorld::jarPath(extraJar), {cutAfterAWhile});
        world.sync->setTimings(timings);

        QVERIFY(world.runCheck());
        QCOMPARE(world.outcome().changed, true);
        QCOMPARE(world.server.requests(SyncWorld::jarPath(extraJar)).size(), 2);
        QCOMPARE(fileContent(world.currentDir() + u"/mods/"_s + extraJar), bytes);
    }

    // Catches a jar whose host delivered until its connection broke held to the moment the host
    // would count as down: a jar that came for longer than the give-up time and broke near its
    // end twice ended the check. It keeps its attempts, and the third lands.
    void jarBrokenLateKeepsItsAttempts()
    {
        SyncWorld world;
        const QByteArray bytes = QByteArray(24000, 'b').append("broken late");
        world.serveManifest(world.withExtraJar(world.manifest(), extraJar, bytes));
        // About three seconds of steady data, then the connection breaks.
        const FakeReply brokenLate = FakeReply::pacedThenCut(bytes, 400, 50, 24000, false);
        world.server.script(SyncWorld::jarPath(extraJar), {brokenLate, brokenLate});
        world.sync->setTimings({.jarTransferTimeoutMs = 1200, .flowMs = 800, .hostGiveUpMs = 2400});

        QVERIFY(world.runCheck());
        QCOMPARE(world.outcome().changed, true);
        QCOMPARE(world.server.requests(SyncWorld::jarPath(extraJar)).size(), 3);
        QCOMPARE(linesStartingWith(world.lines, u"retrying"_s),
                 (QStringList{retryLine(extraJar, 2, u"Connection closed"_s),
                              retryLine(extraJar, 3, u"Connection closed"_s)}));
        QCOMPARE(fileContent(world.currentDir() + u"/mods/"_s + extraJar), bytes);
    }

    void failedJarEndsTheCheck_data()
    {
        QTest::addColumn<bool>("redirectOff");
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("summary");
        QTest::newRow("redirected to 127.0.0.2")
            << true << FakeReply() << u"%1 was redirected off quennith.net"_s.arg(extraJar);
        QTest::newRow("HTTP 204") << false << FakeReply::withStatus(204)
                                  << u"download of %1 answered HTTP 204"_s.arg(extraJar);
        QTest::newRow("HTTP 404") << false << FakeReply::withStatus(404)
                                  << u"download of %1 failed: "_s.arg(extraJar);
    }

    // A jar answer that no retry can mend ends the check at once, leaving the set in use.
    void failedJarEndsTheCheck()
    {
        QFETCH(bool, redirectOff);
        QFETCH(FakeReply, answer);
        QFETCH(QString, summary);
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        const QByteArray before = SyncWorld::treeDigest(world.currentDir());
        const QByteArray bytes = extraJarBytes();
        world.serveNewerReleaseWith(extraJar, bytes);
        FakeServer elsewhere;
        if (redirectOff) {
            QVERIFY(elsewhere.listen(QHostAddress(u"127.0.0.2"_s)));
            elsewhere.serve(SyncWorld::jarPath(extraJar), FakeReply::ok(bytes));
            answer = FakeReply::redirect(elsewhere.url(SyncWorld::jarPath(extraJar)).toString());
        }
        world.server.script(SyncWorld::jarPath(extraJar), {answer});

        QVERIFY(world.runCheck());
        QCOMPARE(world.outcome().ok, false);
        QVERIFY2(world.outcome().summary.startsWith(summary), qPrintable(world.outcome().summary));
        QCOMPARE(linesStartingWith(world.lines, u"retrying"_s), QStringList());
        QCOMPARE(SyncWorld::treeDigest(world.currentDir()), before);
        QCOMPARE(world.leftovers(), QStringList());
    }

    // Ending a check while a jar streams in leaves the set in use and no staging folder.
    void abortMidDownloadLeavesTheSetInUse()
    {
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        const QByteArray before = SyncWorld::treeDigest(world.currentDir());
        const QByteArray bytes = extraJarBytes();
        world.serveNewerReleaseWith(extraJar, bytes);
        world.server.script(SyncWorld::jarPath(extraJar), {FakeReply::ok(bytes).stalledAt(1000)});

        world.sync->check();
        QTRY_COMPARE(world.server.requests(SyncWorld::jarPath(extraJar)).size(), 1);
        world.sync->abortRun(false, u"stopped"_s);
        QTRY_COMPARE(world.finished->size(), 2);
        QCOMPARE(world.outcome(), (SyncOutcome{false, false, u"stopped"_s}));
        QCOMPARE(SyncWorld::treeDigest(world.currentDir()), before);
        QCOMPARE(world.leftovers(), QStringList());
    }

    void failedSwap_data()
    {
        QTest::addColumn<QList<int>>("failingRenames");
        QTest::addColumn<QString>("summary");
        const QString prefix = u"Couldn't put the new Halvoran Client mods in place: "_s;
        QTest::newRow("moving the set aside")
            << QList<int>{1}
            << prefix + u"{current} could not be moved aside; the current mods stay in use."_s;
        QTest::newRow("moving the new set in")
            << QList<int>{2}
            << prefix
                   + u"the new set could not be moved to {current}; the current mods stay in use."_s;
        QTest::newRow("moving the new set in and the old one back")
            << QList<int>{2, 3}
            << prefix
                   + u"the new set could not be moved to {current}, and the previous set could "
                     "not be moved back from {aside}."_s;
    }

    // A swap that fails reports it; the previous set is back in place unless it could not
    // be moved back, in which case the summary says where it is.
    void failedSwap()
    {
        QFETCH(QList<int>, failingRenames);
        QFETCH(QString, summary);
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        const QByteArray before = SyncWorld::treeDigest(world.currentDir());
        world.serveManifest(withJsonValue(world.manifest(), u"release/seq"_s, 8));
        int renames = 0;
        world.sync->setFolderRenameForTesting([&](const QString &from, const QString &to) {
            return !failingRenames.contains(++renames) && QDir().rename(from, to);
        });

        QVERIFY(world.runCheck());
        const QStringList leftovers = world.leftovers();
        const QString aside =
            leftovers.isEmpty()
                ? QString()
                : QDir(world.dataDir()).filePath(u"halvoran/"_s + leftovers.first());
        summary.replace(u"{current}"_s, world.currentDir()).replace(u"{aside}"_s, aside);
        QCOMPARE(world.outcome(), (SyncOutcome{false, false, summary}));
        if (failingRenames.size() == 1) {
            QCOMPARE(SyncWorld::treeDigest(world.currentDir()), before);
            QCOMPARE(leftovers, QStringList());
            return;
        }
        QVERIFY(!QFileInfo::exists(world.currentDir()));
        QCOMPARE(leftovers.size(), 1);
        QCOMPARE(SyncWorld::treeDigest(aside), before);

        // The next check puts the previous set back in place and then swaps the new one in.
        world.sync->setFolderRenameForTesting({});
        QVERIFY(world.runCheck());
        QCOMPARE(world.outcome().changed, true);
        QCOMPARE(world.leftovers(), QStringList());
    }

    // Catches set updates that leave one more previous set behind, each without a word, while
    // the held releases can't be written: each update says so once, naming where the set stays;
    // the clean-up at the start of the next check tries again without a line.
    void previousSetKeptAsideIsSaidOnce()
    {
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        const QString list = QDir(world.dataDir()).filePath(u"halvoran/held-releases.json"_s);
        QVERIFY(QDir().mkpath(list + u"/blocked"_s));
        for (int seq : {8, 9}) {
            world.serveManifest(withJsonValue(world.manifest(), u"release/seq"_s, seq));
            world.lines.clear();
            QVERIFY(world.runCheck());
            QCOMPARE(world.outcome().changed, true);
            const QStringList leftovers = world.leftovers();
            QCOMPARE(leftovers.size(), seq - 7);
            const QStringList told = world.lines.filter(u"held-releases.json"_s);
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.constFirst().startsWith(u"Couldn't write %1 ("_s.arg(list)),
                     qPrintable(told.constFirst()));
            QVERIFY2(told.constFirst().endsWith(
                         u"), so the previous Halvoran Client mods stay in %1 until it can be "
                         u"written."_s.arg(
                             QDir(world.dataDir()).filePath(u"halvoran/"_s + leftovers.last()))),
                     qPrintable(told.constFirst()));
        }
    }

    // Catches a clean-up that deletes the only set left: a previous set put aside by a swap that
    // could not move it back becomes the set again, the newest one when there are several.
    void restoresTheNewestSetPutAside()
    {
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        const QByteArray installed = SyncWorld::treeDigest(world.currentDir());
        const QDir halvoran(QDir(world.dataDir()).filePath(u"halvoran"_s));
        QVERIFY(
            QDir().rename(world.currentDir(), halvoran.filePath(u"current.old-1765700000200"_s)));
        for (const QString &leftover : {u"current.old-999"_s, u".staging-1765700000300"_s}) {
            QVERIFY(halvoran.mkpath(leftover + u"/mods"_s));
            QFile jar(halvoran.filePath(leftover + u"/mods/"_s + clientJar));
            QVERIFY(jar.open(QIODevice::WriteOnly) && jar.write("older bytes") > 0);
        }

        QVERIFY(world.runCheck());
        QCOMPARE(
            world.outcome(),
            (SyncOutcome{true, false, u"Halvoran Client mods are up to date (epoch 2, seq 7)."_s}));
        QCOMPARE(SyncWorld::treeDigest(world.currentDir()), installed);
        QCOMPARE(world.leftovers(), QStringList());
        QCOMPARE(world.jarRequests().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHalvoranModSync)
#include "tst_halvoranmodsync.moc"
