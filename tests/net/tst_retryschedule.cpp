// Every road of the launcher retries by one schedule: a notice that says "attempt 2/5" and then
// gives up after two misleads the player, and a console whose last line is "waiting for…" never
// says how the wait ended.
#include "../content/PackRig.h"
#include "FakeServer.h"
#include "SyncWorld.h"
#include "content/ContentDownload.h"
#include "net/Downloader.h"
#include "net/HttpFetch.h"
#include "net/RetrySchedule.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The limits every road gets here: attempts of 0.4 s within 2.5 s leave fewer than five.
constexpr int attemptLimitMs = 400;
constexpr int giveUpMs = 2500;

enum class Road { Fetch, Batch, ContentFile, PackFile, ModSetJar };

// What the console heard of one request, and how often the server was asked.
struct Heard {
    QStringList lines;
    qsizetype requests = 0;
};

// Runs a road that tells the process-wide hook until it calls the done it is given.
Heard throughTheHook(FakeServer &server, const QString &path,
                     const std::function<void(std::function<void()> done)> &start)
{
    Heard heard;
    setRetryNoticeHook([&heard](const QString &line) { heard.lines.append(line); });
    bool done = false;
    start([&done] { done = true; });
    if (!QTest::qWaitFor([&done] { return done; }, 20000))
        qFatal("the road never ended");
    setRetryNoticeHook({});
    heard.requests = server.requests(path).size();
    return heard;
}

Heard fetchRoad(FakeServer &server, const FakeReply &answer)
{
    server.serve(u"/doc.json"_s, answer);
    setFetchTimings({.transferTimeoutMs = attemptLimitMs,
                     .silenceNoticeMs = attemptLimitMs / 2,
                     .giveUpAfterMs = giveUpMs});
    QNetworkAccessManager manager;
    const Heard heard = throughTheHook(server, u"/doc.json"_s, [&](std::function<void()> done) {
        fetchWithRetry(&manager, server.url(u"/doc.json"_s),
                       [done](const RequestOutcome &, const QByteArray &) { done(); });
    });
    setFetchTimings({});
    return heard;
}

Heard batchRoad(FakeServer &server, const FakeReply &answer)
{
    server.serve(u"/f.bin"_s, answer);
    QTemporaryDir folder;
    QNetworkAccessManager manager;
    Downloader downloader(&manager);
    downloader.setTimings({.transferTimeoutMs = attemptLimitMs,
                           .silenceNoticeMs = attemptLimitMs / 2,
                           .hostGiveUpMs = giveUpMs});
    QSignalSpy notices(&downloader, &Downloader::notice);
    QSignalSpy finished(&downloader, &Downloader::finished);
    Downloader::Job job;
    job.url = server.url(u"/f.bin"_s);
    job.path = folder.filePath(u"f.bin"_s);
    job.size = 4;
    downloader.add(job);
    downloader.start(1);
    if (!finished.wait(20000))
        qFatal("the batch never ended");
    Heard heard;
    for (const QList<QVariant> &notice : std::as_const(notices))
        heard.lines.append(notice.value(0).toString());
    heard.requests = server.requests(u"/f.bin"_s).size();
    return heard;
}

Heard contentFileRoad(FakeServer &server, const FakeReply &answer)
{
    server.serve(u"/mod.jar"_s, answer);
    QTemporaryDir folder;
    QNetworkAccessManager manager;
    ContentDownload download(&manager);
    download.setSilenceLimit(attemptLimitMs);
    download.setGiveUpAfter(giveUpMs);
    return throughTheHook(server, u"/mod.jar"_s, [&](std::function<void()> done) {
        download.start({.url = server.url(u"/mod.jar"_s),
                        .target = folder.filePath(u"mod.jar"_s),
                        .sha1 = u"0000000000000000000000000000000000000000"_s,
                        .sizeCap = 4,
                        .redirectAllowed = {}},
                       {}, [done](ContentDownload::Status, const QString &) { done(); });
    });
}

Heard packFileRoad(const FakeReply &answer)
{
    PackRig rig;
    const QString path = u"/pack-hosts/github.com/f.jar"_s;
    rig.server.serve(path, answer);
    const QJsonArray files{PackArchive::fileEntry(
        u"mods/f.jar"_s, {rig.server.url(path).toString()}, PackRig::sha1Of("f"))};
    rig.install(rig.packVersion(PackArchive().index(PackArchive::fabricIndex(files)).build()),
                PackRig::hit(), {.silenceLimitMs = attemptLimitMs, .hostGiveUpMs = giveUpMs});
    return {rig.notices, rig.server.requests(path).size()};
}

Heard modSetJarRoad(const FakeReply &answer)
{
    SyncWorld world;
    const QString jar = u"extra-mod-1.0.jar"_s;
    world.serveNewerReleaseWith(jar, QByteArray(2048, 'j'));
    world.server.serve(SyncWorld::jarPath(jar), answer);
    world.sync->setTimings({.jarTransferTimeoutMs = attemptLimitMs, .hostGiveUpMs = giveUpMs});
    Heard heard;
    QObject::connect(world.sync.get(), &HalvoranModSync::notice, world.sync.get(),
                     [&heard](const QString &line) { heard.lines.append(line); });
    if (!world.runCheck(20000))
        qFatal("the check never ended");
    heard.requests = world.server.requests(SyncWorld::jarPath(jar)).size();
    return heard;
}

} // namespace

class RetryScheduleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Attempts that fail at once, told in order: the count is the one the limits leave, and
    // the end is told once the console has heard of the request.
    void noticesCountTheAttemptsThatFit_data()
    {
        QTest::addColumn<int>("giveUpAfterMs");
        QTest::addColumn<int>("attemptMs");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no give-up time: all five")
            << 0 << 1000
            << QStringList{
                   u"retrying\u2026 f (attempt 2/5): r"_s, u"retrying\u2026 f (attempt 3/5): r"_s,
                   u"retrying\u2026 f (attempt 4/5): r"_s, u"retrying\u2026 f (attempt 5/5): r"_s,
                   u"gave up on f after 5 attempts: r"_s};
        // A wait of 500-750 ms and an attempt of 1 s fit in 2 s; another wait of 1 s does not.
        QTest::newRow("only two fit") << 2000 << 1000
                                      << QStringList{u"retrying\u2026 f (attempt 2/2): r"_s,
                                                     u"gave up on f after 2 attempts: r"_s};
        QTest::newRow("no second one fits") << 1000 << 1000 << QStringList();
    }
    void noticesCountTheAttemptsThatFit()
    {
        QFETCH(int, giveUpAfterMs);
        QFETCH(int, attemptMs);
        QStringList heard;
        RetrySchedule schedule(u"f"_s, {.giveUpAfterMs = giveUpAfterMs, .attemptMs = attemptMs},
                               [&heard](const QString &line) { heard.append(line); });
        schedule.start();
        while (schedule.retryAfter(true, u"r"_s)) { }
        QTEST(heard, "lines");
    }

    // The end line comes only for a request the console heard of, and says how it ended.
    void endLines_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("quiet success") << QStringList{u"succeed"_s} << QStringList();
        QTest::newRow("quiet refusal") << QStringList{u"refuse"_s} << QStringList();
        QTest::newRow("success after a retry")
            << QStringList{u"retry"_s, u"succeed"_s}
            << QStringList{u"retrying\u2026 f (attempt 2/5): busy"_s,
                           u"f succeeded after 2 attempts"_s};
        QTest::newRow("success after a wait")
            << QStringList{u"wait"_s, u"succeed"_s}
            << QStringList{u"waiting for h\u2026"_s, u"f succeeded after 1 attempt"_s};
        QTest::newRow("refused after a retry")
            << QStringList{u"retry"_s, u"refuse"_s}
            << QStringList{u"retrying\u2026 f (attempt 2/5): busy"_s,
                           u"f failed for good: HTTP 404"_s};
        QTest::newRow("the road gives up after a wait")
            << QStringList{u"wait"_s, u"give up"_s, u"succeed"_s}
            << QStringList{u"waiting for h\u2026"_s, u"gave up on f after 1 attempt: down"_s};
    }
    void endLines()
    {
        QFETCH(QStringList, steps);
        QStringList heard;
        RetrySchedule schedule(u"f"_s, {}, [&heard](const QString &line) { heard.append(line); });
        schedule.start();
        for (const QString &step : std::as_const(steps)) {
            if (step == "retry"_L1)
                QVERIFY(schedule.retryAfter(true, u"busy"_s));
            else if (step == "refuse"_L1)
                QVERIFY(!schedule.retryAfter(false, u"HTTP 404"_s));
            else if (step == "wait"_L1)
                schedule.noteWaiting(u"h"_s);
            else if (step == "give up"_L1)
                schedule.giveUp(u"down"_s);
            else
                schedule.succeeded();
        }
        QTEST(heard, "lines");
    }

    // A host that counts as down before another attempt could fail leaves one attempt more, and
    // the schedule says its time ran out. Catches a host found delivering at a failure held to
    // that moment: it is not about to be down, so the attempts its down time took come back and
    // the request runs to its own end.
    void hostDownOrDelivering_data()
    {
        QTest::addColumn<QStringList>("hosts"); // at each failure: "down soon" or "delivering"
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("outOfTime");
        QTest::newRow("down soon: the attempt under way")
            << QStringList{u"down soon"_s, u"down soon"_s}
            << QStringList{u"retrying\u2026 f (attempt 2/2): broke"_s,
                           u"gave up on f after 2 attempts: broke"_s}
            << true;
        const QStringList allFive{
            u"retrying\u2026 f (attempt 2/5): broke"_s, u"retrying\u2026 f (attempt 3/5): broke"_s,
            u"retrying\u2026 f (attempt 4/5): broke"_s, u"retrying\u2026 f (attempt 5/5): broke"_s,
            u"gave up on f after 5 attempts: broke"_s};
        QTest::newRow("delivering at every failure")
            << QStringList(5, u"delivering"_s) << allFive << false;
        QStringList comeBack = allFive;
        comeBack.first() = u"retrying\u2026 f (attempt 2/2): broke"_s;
        QTest::newRow("delivering after a failure that found it down soon")
            << (QStringList{u"down soon"_s} << QStringList(4, u"delivering"_s)) << comeBack
            << false;
    }
    void hostDownOrDelivering()
    {
        QFETCH(QStringList, hosts);
        QStringList heard;
        RetrySchedule schedule(u"f"_s, {.attemptMs = 1000},
                               [&heard](const QString &line) { heard.append(line); });
        HostDelivery delivery;
        delivery.start(300, 5000);
        schedule.start();
        for (qsizetype failure = 0; failure < hosts.size(); ++failure) {
            HostDelivery::Flow failed = delivery.begin(u"h"_s);
            // Its last span kept the floor's pace, and it broke before a quiet spell.
            failed.delivering = hosts.at(failure) == "delivering"_L1;
            schedule.hostFailed(delivery, failed);
            QCOMPARE(schedule.retryAfter(true, u"broke"_s).has_value(), failure + 1 < hosts.size());
        }
        QTEST(heard, "lines");
        QTEST(schedule.outOfTime(), "outOfTime");
    }

    void noticeKeepsPercentSequencesOfTheReason()
    {
        QCOMPARE(RetrySchedule::retryText(u"a%20b.jar"_s, 2, 5, u"odd %1 text"_s),
                 u"retrying\u2026 a%20b.jar (attempt 2/5): odd %1 text"_s);
    }

    // Catches roads whose notices count attempts the give-up time never leaves ("attempt 2/5",
    // then the end after two) and whose console ends on "waiting for…": against a silent and a
    // busy server, each notice's count is the attempts really made, in order, and the last
    // line says the road gave up after them.
    void roadsCountTrueAndSayHowTheyEnded_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<FakeReply>("answer");
        const QList<std::pair<const char *, Road>> roads{{"fetch", Road::Fetch},
                                                         {"batch", Road::Batch},
                                                         {"content file", Road::ContentFile},
                                                         {"pack file", Road::PackFile},
                                                         {"mod set jar", Road::ModSetJar}};
        for (const auto &[name, road] : roads) {
            QTest::addRow("%s, silent", name) << road << FakeReply::neverAnswer();
            QTest::addRow("%s, busy", name) << road << FakeReply::withStatus(503);
        }
    }
    void roadsCountTrueAndSayHowTheyEnded()
    {
        QFETCH(Road, road);
        QFETCH(FakeReply, answer);
        FakeServer server;
        QVERIFY(server.listen());
        const Heard heard = [&] {
            switch (road) {
            case Road::Fetch:
                return fetchRoad(server, answer);
            case Road::Batch:
                return batchRoad(server, answer);
            case Road::ContentFile:
                return contentFileRoad(server, answer);
            case Road::PackFile:
                return packFileRoad(answer);
            case Road::ModSetJar:
                break;
            }
            return modSetJarRoad(answer);
        }();
        QVERIFY2(heard.requests >= 2, qPrintable(heard.lines.join(u'\n')));
        static const QRegularExpression notice(
            u"^retrying\u2026 .* \\(attempt (\\d+)/(\\d+)\\): "_s);
        int expectedAttempt = 2;
        for (const QString &line : heard.lines) {
            const QRegularExpressionMatch match = notice.match(line);
            if (!match.hasMatch())
                continue;
            QCOMPARE(match.captured(1).toInt(), expectedAttempt++);
            QVERIFY2(match.captured(2).toInt() == heard.requests,
                     qPrintable(u"%1 after %2 requests"_s.arg(line).arg(heard.requests)));
        }
        QCOMPARE(expectedAttempt - 1, heard.requests);
        static const QRegularExpression end(u"^gave up on \\S+ after (\\d+) attempts: "_s);
        const QRegularExpressionMatch match = end.match(heard.lines.last());
        QVERIFY2(match.hasMatch(), qPrintable(heard.lines.join(u'\n')));
        QCOMPARE(match.captured(1).toInt(), heard.requests);
    }
};

QTEST_GUILESS_MAIN(RetryScheduleTest)
#include "tst_retryschedule.moc"
