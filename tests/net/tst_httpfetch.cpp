// The GET under every small document the launcher needs: it must retry what may pass, give up
// on what will not, call back exactly once, and say who is asking.
#include "FakeServer.h"
#include "ShortRateFloorWindow.h"
#include "core/BuiltinSettings.h"
#include "net/HttpFetch.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct FetchResult {
    int calls = 0;
    bool ok = false;
    QByteArray body;
    QString error;
};

QByteArray pacedBody()
{
    return QByteArray(6000, 'p');
}

// Starts a fetch whose outcome lands in the returned record.
std::shared_ptr<FetchResult> startFetch(QNetworkAccessManager *manager, const QUrl &url)
{
    auto result = std::make_shared<FetchResult>();
    fetchWithRetry(manager, url, [result](const RequestOutcome &outcome, const QByteArray &body) {
        ++result->calls;
        result->ok = outcome.succeeded();
        result->body = body;
        result->error = fetchFailureText(outcome);
    });
    return result;
}

} // namespace

class HttpFetchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
        m_notices.clear();
        setRetryNoticeHook([this](const QString &notice) { m_notices.append(notice); });
    }

    void cleanup()
    {
        setRetryNoticeHook({});
        setFetchTimings({});
    }

    void userAgentNamesBuildAndSite()
    {
        QCOMPARE(userAgent(),
                 u"HalvoranLauncher/323 (+"_s + BuiltinSettings::makerWebSite() + u')');
    }

    void outcomes_data()
    {
        QTest::addColumn<QList<FakeReply>>("answers");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QStringList>("notices");
        const QByteArray doc = "{\"id\":1}";
        QTest::newRow("200") << QList{FakeReply::ok(doc)} << true << doc << QString() << 1
                             << QStringList();
        QTest::newRow("404 is final") << QList{FakeReply::withStatus(404, "missing")} << false
                                      << QByteArray() << u"HTTP 404"_s << 1 << QStringList();
        QTest::newRow("403 is final") << QList{FakeReply::withStatus(403)} << false << QByteArray()
                                      << u"HTTP 403"_s << 1 << QStringList();
        QTest::newRow("429 then 200")
            << QList{FakeReply::withStatus(429), FakeReply::ok(doc)} << true << doc << QString()
            << 2
            << QStringList{u"retrying\u2026 doc.json (attempt 2/5): HTTP 429"_s,
                           u"doc.json succeeded after 2 attempts"_s};
        QTest::newRow("body cut short, then whole")
            << QList{FakeReply::ok(doc).truncatedAt(3), FakeReply::ok(doc)} << true << doc
            << QString() << 2
            << QStringList{u"retrying\u2026 doc.json (attempt 2/5): "_s,
                           u"doc.json succeeded after 2 attempts"_s};
        // The network layer gives a 4xx it has no code for the same error as an answer it
        // couldn't unpack: a packed error page is still told and retried by its status.
        const QByteArray page = "<html><body><h1>Not this time</h1></body></html>";
        QTest::newRow("packed 429 twice, then 200")
            << QList{FakeReply::withStatus(429, page).packed(),
                     FakeReply::withStatus(429, page).packed(), FakeReply::ok(doc).packed()}
            << true << doc << QString() << 3
            << QStringList{u"retrying\u2026 doc.json (attempt 2/5): HTTP 429"_s,
                           u"retrying\u2026 doc.json (attempt 3/5): HTTP 429"_s,
                           u"doc.json succeeded after 3 attempts"_s};
        QTest::newRow("packed 408, then 200")
            << QList{FakeReply::withStatus(408, page).packed(), FakeReply::ok(doc).packed()}
            << true << doc << QString() << 2
            << QStringList{u"retrying\u2026 doc.json (attempt 2/5): HTTP 408"_s,
                           u"doc.json succeeded after 2 attempts"_s};
        QTest::newRow("packed 422 is final")
            << QList{FakeReply::withStatus(422, page).packed()} << false << QByteArray()
            << u"HTTP 422"_s << 1 << QStringList();
        QByteArray list = "[";
        for (int i = 0; i < 100; ++i)
            list += "{\"version\":\"1.20." + QByteArray::number(i) + "\"},";
        list += "{}]";
        QTest::newRow("packed and damaged, then whole")
            << QList{FakeReply::ok(list).packedAndDamaged(), FakeReply::ok(list).packed()} << true
            << list << QString() << 2
            << QStringList{u"retrying\u2026 doc.json (attempt 2/5): the answer came damaged"_s,
                           u"doc.json succeeded after 2 attempts"_s};
        QTest::newRow("packed far past the unpacking bound is final")
            << QList{FakeReply::ok(QByteArray(64 * 1024 * 1024, '\0')).packed()} << false
            << QByteArray() << u"The answer from 127.0.0.1 is too large (over 10 MiB)"_s << 1
            << QStringList();
        QTest::newRow("redirect is followed")
            << QList{FakeReply::redirect(u"/moved.json"_s)} << true << QByteArray("moved")
            << QString() << 2 << QStringList();
    }

    void outcomes()
    {
        QFETCH(QList<FakeReply>, answers);
        QFETCH(QStringList, notices);
        m_server->script(u"/doc.json"_s, answers);
        m_server->serve(u"/moved.json"_s, FakeReply::ok("moved"));
        QNetworkAccessManager manager;

        const auto result = startFetch(&manager, m_server->url(u"/doc.json"_s));
        QCOMPARE(result->calls, 0); // never inside the call
        QTRY_COMPARE_WITH_TIMEOUT(result->calls, 1, 10000);
        QTEST(result->ok, "ok");
        QTEST(result->body, "body");
        QTEST(result->error, "error");
        QTEST(int(m_server->requests().size()), "requests");
        QCOMPARE(m_notices.size(), notices.size());
        for (qsizetype i = 0; i < notices.size(); ++i)
            QVERIFY2(m_notices[i].startsWith(notices[i]), qPrintable(m_notices[i]));
        for (const FakeRequest &request : m_server->requests())
            QCOMPARE(request.header("user-agent"), userAgent().toUtf8());
        QVERIFY(!QTest::qWaitFor([&] { return result->calls > 1; }, 50));
    }

    // A caller's request and its wish for the refused body hold for every attempt, the retried
    // ones included.
    void callerOptionsHoldOnEveryAttempt()
    {
        m_server->script(u"/doc.json"_s,
                         {FakeReply::withStatus(503), FakeReply::withStatus(404, "gone")});
        QNetworkAccessManager manager;
        const FetchOptions options{.request =
                                       [](const QUrl &url) {
                                           QNetworkRequest request(url);
                                           request.setRawHeader("X-Caller", "window");
                                           return request;
                                       },
                                   .bodyOnFailure = true};
        FetchResult result;
        fetchAttempt(
            &manager, m_server->url(u"/doc.json"_s),
            [&result](const RequestOutcome &outcome, const QByteArray &body) {
                ++result.calls;
                result.ok = outcome.succeeded();
                result.body = body;
                result.error = fetchFailureText(outcome);
            },
            {}, 1, options);
        QTRY_COMPARE_WITH_TIMEOUT(result.calls, 1, 10000);
        QVERIFY(!result.ok);
        QCOMPARE(result.body, "gone");
        QCOMPARE(result.error, u"HTTP 404"_s);
        const QList<FakeRequest> requests = m_server->requests();
        QCOMPARE(requests.size(), 2);
        for (const FakeRequest &request : requests)
            QCOMPARE(request.header("x-caller"), "window");
    }

    // A fetch a player waits on gives up after its own number of attempts, the notices count
    // to it, and the caller hears of each retry.
    void callerAttemptsAndRetriesAreHeard()
    {
        m_server->serve(u"/search"_s, FakeReply::withStatus(503));
        QNetworkAccessManager manager;
        QList<int> retries;
        FetchOptions options;
        options.attempts = 2;
        options.retrying = [&retries](const RequestOutcome &failed) {
            retries.append(failed.status);
        };
        FetchResult result;
        QStringList notices;
        fetchAttempt(
            &manager, m_server->url(u"/search"_s),
            [&result](const RequestOutcome &outcome, const QByteArray &) {
                ++result.calls;
                result.ok = outcome.succeeded();
                result.error = fetchFailureText(outcome);
            },
            [&notices](const QString &notice) { notices.append(notice); }, 1, options);
        QTRY_COMPARE_WITH_TIMEOUT(result.calls, 1, 5000);
        QVERIFY(!result.ok);
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(retries, QList<int>{503});
        QCOMPARE(notices, (QStringList{u"retrying\u2026 search (attempt 2/2): HTTP 503"_s,
                                       u"gave up on search after 2 attempts: HTTP 503"_s}));
    }

    // The real schedule: four waits of 500, 1000, 2000 and 4000 ms, each stretched by up to half.
    void serviceUnavailableFiveTimesGivesUpAfterTheSchedule()
    {
        m_server->serve(u"/v/1.21.json"_s, FakeReply::withStatus(503));
        QNetworkAccessManager manager;
        const auto result = startFetch(&manager, m_server->url(u"/v/1.21.json"_s));
        QTRY_COMPARE_WITH_TIMEOUT(result->calls, 1, 20000);
        QVERIFY(!result->ok);
        QVERIFY(result->body.isEmpty());
        QCOMPARE(result->error, u"HTTP 503"_s);

        const QList<FakeRequest> requests = m_server->requests();
        QCOMPARE(requests.size(), 5);
        const QList<qint64> bases{500, 1000, 2000, 4000};
        for (int i = 0; i < 4; ++i) {
            const qint64 wait = requests[i + 1].timeMs - requests[i].timeMs;
            QVERIFY2(wait >= bases[i] && wait <= bases[i] * 3 / 2 + 1000,
                     qPrintable(u"wait %1: %2 ms"_s.arg(i + 1).arg(wait)));
        }
        QCOMPARE(m_notices, (QStringList{u"retrying\u2026 1.21.json (attempt 2/5): HTTP 503"_s,
                                         u"retrying\u2026 1.21.json (attempt 3/5): HTTP 503"_s,
                                         u"retrying\u2026 1.21.json (attempt 4/5): HTTP 503"_s,
                                         u"retrying\u2026 1.21.json (attempt 5/5): HTTP 503"_s,
                                         u"gave up on 1.21.json after 5 attempts: HTTP 503"_s}));
    }

    // Catches a hung server keeping the player waiting attempt after attempt with nothing
    // shown, ending in "Operation canceled": the host waited for is named as reached but silent,
    // each retry says "timed out", and no attempt is planned that would fail once the host has
    // gone the give-up time without delivering.
    void hungServerIsNamedAndGivenUpInTime()
    {
        setFetchTimings({400, 150, 1400});
        m_server->serve(u"/manifest.json"_s, FakeReply::neverAnswer());
        QNetworkAccessManager manager;
        QElapsedTimer clock;
        clock.start();
        const auto result = startFetch(&manager, m_server->url(u"/manifest.json"_s));
        QTRY_COMPARE_WITH_TIMEOUT(result->calls, 1, 10000);
        QVERIFY(clock.elapsed() <= 1400 + 400 + 750);
        QVERIFY(!result->ok);
        QCOMPARE(result->error, u"127.0.0.1 didn't answer in time"_s);
        // 400 ms, a wait of 500-750 ms, 400 ms: the second fails past 1.4 s, so no third.
        QCOMPARE(m_server->requests().size(), 2);
        QVERIFY(m_notices.contains(u"waiting for 127.0.0.1\u2026"_s));
        // Only two attempts fit, and the console hears so; the waiting is not its last word.
        QVERIFY(m_notices.contains(u"retrying\u2026 manifest.json (attempt 2/2): timed out"_s));
        QCOMPARE(m_notices.last(), u"gave up on manifest.json after 2 attempts: timed out"_s);
    }

    // Catches a document that keeps its pace cut at the give-up time and told as one that
    // didn't answer: the give-up time is for a host that doesn't deliver. A body at six times
    // the floor outlives it and arrives, in one request.
    void steadyAnswerOutlivesTheGiveUpTime()
    {
        const ShortRateFloorWindow window(1000);
        setFetchTimings({.transferTimeoutMs = 1500, .silenceNoticeMs = 300, .giveUpAfterMs = 1500});
        const QByteArray list(18000, 'v');
        m_server->serve(u"/versions.json"_s, FakeReply::paced(list, 600, 100));
        QNetworkAccessManager manager;
        QElapsedTimer clock;
        clock.start();
        const auto result = startFetch(&manager, m_server->url(u"/versions.json"_s));
        QTRY_COMPARE_WITH_TIMEOUT(result->calls, 1, 30000);
        QCOMPARE(result->error, QString());
        QCOMPARE(result->body, list);
        QVERIFY(clock.elapsed() > 1500);
        QCOMPARE(m_server->requests().size(), 1);
    }

    // Catches a host that delivered until its connection broke given up on for the time its
    // answer took, or losing the attempts a host about to be down would (each failing attempt
    // outlasting the give-up time, the fetch gave up after two): it was delivering, not down,
    // and the document is asked for again.
    void hostThatDeliveredUntilItBrokeIsAskedAgain_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QList<FakeReply>>("failing"); // the attempts before the one that lands
        const QByteArray trickled(24000, 'v');
        QTest::newRow("trickled, then broken")
            << trickled << QList{FakeReply::trickledThenCut(trickled, false)};
        const QByteArray paced(24400, 'v');
        const FakeReply nearItsEnd = FakeReply::pacedThenCut(paced, 400, 50, 24000, false);
        QTest::newRow("broken near its end twice, each past the give-up time")
            << paced << QList{nearItsEnd, nearItsEnd};
    }
    void hostThatDeliveredUntilItBrokeIsAskedAgain()
    {
        QFETCH(QByteArray, list);
        QFETCH(QList<FakeReply>, failing);
        const ShortRateFloorWindow window(1000);
        setFetchTimings({.transferTimeoutMs = 1500, .silenceNoticeMs = 300, .giveUpAfterMs = 1500});
        m_server->script(u"/versions.json"_s, failing + QList{FakeReply::ok(list)});
        QNetworkAccessManager manager;
        const auto result = startFetch(&manager, m_server->url(u"/versions.json"_s));
        QTRY_COMPARE_WITH_TIMEOUT(result->calls, 1, 60000);
        QCOMPARE(result->error, QString());
        QCOMPARE(result->body, list);
        const int attempts = int(failing.size()) + 1;
        QCOMPARE(m_server->requests().size(), attempts);
        QCOMPARE(m_notices.last(), u"versions.json succeeded after %1 attempts"_s.arg(attempts));
    }

    // Catches a host that answers only with redirects, each just inside the silence limit,
    // holding an attempt well past the give-up time though it delivers nothing (a redirect's own
    // page is no delivery).
    void slowRedirectsEndByTheGiveUpTime_data()
    {
        QTest::addColumn<QByteArray>("page"); // each redirect's own body
        QTest::newRow("bare") << QByteArray();
        QTest::newRow("with a page") << QByteArray(200, 'r');
    }
    void slowRedirectsEndByTheGiveUpTime()
    {
        QFETCH(QByteArray, page);
        const ShortRateFloorWindow window(1000);
        setFetchTimings({.transferTimeoutMs = 1000, .silenceNoticeMs = 300, .giveUpAfterMs = 1500});
        m_server->handle(u"/hop/"_s, [page](const FakeRequest &request) {
            const int hop = request.path.section(u'/', -1).toInt();
            return FakeReply::withStatus(302, page)
                .withHeader("Location", u"/hop/%1"_s.arg(hop + 1).toUtf8())
                .withDelay(700);
        });
        QNetworkAccessManager manager;
        QElapsedTimer clock;
        clock.start();
        const auto result = startFetch(&manager, m_server->url(u"/hop/0"_s));
        QTRY_COMPARE_WITH_TIMEOUT(result->calls, 1, 60000);
        QVERIFY(!result->ok);
        QCOMPARE(result->error, u"127.0.0.1 didn't answer in time"_s);
        // 1.5 s, and a hop and a quiet spell more at most: far short of fifty hops.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }

    // Catches a document held whole however long it grows: past the caller's limit the fetch
    // fails at once, naming the host, and is not asked for again.
    void answerPastTheLimitFailsForGood_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::newRow("no length, never ends") << FakeReply::endless(16 * 1024, 1);
        QTest::newRow("announced over the limit")
            << FakeReply::ok("{}").announcing(64 * 1024 * 1024);
    }
    void answerPastTheLimitFailsForGood()
    {
        QFETCH(FakeReply, answer);
        m_server->serve(u"/doc.json"_s, answer);
        QNetworkAccessManager manager;
        FetchOptions options;
        options.maxBytes = 256 * 1024;
        FetchResult result;
        fetchAttempt(
            &manager, m_server->url(u"/doc.json"_s),
            [&result](const RequestOutcome &outcome, const QByteArray &) {
                ++result.calls;
                result.ok = outcome.succeeded();
                result.error = fetchFailureText(outcome);
            },
            {}, 1, options);
        QTRY_COMPARE_WITH_TIMEOUT(result.calls, 1, 20000);
        QVERIFY(!result.ok);
        QCOMPARE(result.error, u"The answer from 127.0.0.1 is too large (over 256 KiB)"_s);
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(m_notices.filter(u"retrying"_s).isEmpty());
    }

    // Catches a host that trickles holding a small fetch for good: a byte every 100 ms never
    // trips the time-out. Each attempt ends as too slow and is retried like a time-out, within
    // the fetch's time; a slow but steady answer arrives.
    void rateFloor_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("error"); // empty: the body arrives
        QTest::addColumn<int>("requests");
        QTest::newRow("trickle") << FakeReply::paced(pacedBody(), 1, 100)
                                 << u"127.0.0.1 is too slow (under 1 KiB/s for 1 s)"_s << 2;
        // 4000 bytes a second, judged once.
        QTest::newRow("slow but steady")
            << FakeReply::paced(pacedBody(), 400, 100) << QString() << 1;
    }
    void rateFloor()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, error);
        // Over 1 s an attempt and a wait of 500-750 ms; the second is expected to fail as the
        // first did, past 2.8 s without delivering, so no third is planned.
        const ShortRateFloorWindow window(1000);
        setFetchTimings(
            {.transferTimeoutMs = 1500, .silenceNoticeMs = 5000, .giveUpAfterMs = 2800});
        m_server->serve(u"/paced.json"_s, answer);
        QNetworkAccessManager manager;
        const auto result = startFetch(&manager, m_server->url(u"/paced.json"_s));
        QTRY_COMPARE_WITH_TIMEOUT(result->calls, 1, 20000);
        QCOMPARE(result->error, error);
        QCOMPARE(result->body, error.isEmpty() ? pacedBody() : QByteArray());
        QTEST(int(m_server->requests().size()), "requests");
        if (!error.isEmpty())
            QCOMPARE(m_notices, (QStringList{u"retrying\u2026 paced.json (attempt 2/2): too slow "
                                             "(under 1 KiB/s for 1 s)"_s,
                                             u"gave up on paced.json after 2 attempts: too slow "
                                             "(under 1 KiB/s for 1 s)"_s}));
    }

    void missingLocalFileIsFinalAtOnce()
    {
        QNetworkAccessManager manager;
        const auto result =
            startFetch(&manager, QUrl::fromLocalFile(u"/nonexistent/halvoran/x.json"_s));
        QTRY_COMPARE(result->calls, 1);
        QVERIFY(!result->ok);
        QVERIFY(!result->error.isEmpty());
        QVERIFY(!result->error.startsWith(u"HTTP"_s));
        QVERIFY2(!result->error.startsWith(u"Couldn't reach"_s), qPrintable(result->error));
        QVERIFY(m_notices.isEmpty());
    }

    // A server that is not up yet on the first attempt is reached on the next one.
    void refusedConnectionIsRetried()
    {
        // A bound socket that does not listen refuses connections and keeps the port from
        // other programs until the server takes it over.
        QTcpSocket portHolder;
        QVERIFY(portHolder.bind(QHostAddress::LocalHost, 0));
        const quint16 port = portHolder.localPort();
        FakeServer late;
        late.serve(u"/late.json"_s, FakeReply::ok("up"));
        bool listening = false;
        setRetryNoticeHook([&](const QString &notice) {
            m_notices.append(notice);
            if (!listening) {
                portHolder.close();
                listening = late.listen(QHostAddress::LocalHost, port);
            }
        });
        QNetworkAccessManager manager;
        const auto result =
            startFetch(&manager, QUrl(u"http://127.0.0.1:%1/late.json"_s.arg(port)));
        QTRY_COMPARE_WITH_TIMEOUT(result->calls, 1, 10000);
        QVERIFY(listening);
        QVERIFY2(result->ok, qPrintable(result->error));
        QCOMPARE(result->body, "up");
        QCOMPARE(m_notices.size(), 2);
        QCOMPARE(m_notices.last(), u"late.json succeeded after 2 attempts"_s);
    }

    // Each fetch keeps the hook it started with; later changes reach only later fetches.
    void fetchKeepsTheHookItStartedWith()
    {
        m_server->script(u"/a"_s, {FakeReply::withStatus(500), FakeReply::ok("a")});
        m_server->script(u"/b/"_s, {FakeReply::withStatus(500), FakeReply::ok("b")});
        m_server->script(u"/c"_s, {FakeReply::withStatus(500), FakeReply::ok("c")});
        QNetworkAccessManager manager;
        const auto first = startFetch(&manager, m_server->url(u"/a"_s));
        QStringList laterNotices;
        setRetryNoticeHook([&](const QString &notice) { laterNotices.append(notice); });
        const auto second = startFetch(&manager, m_server->url(u"/b/"_s));
        setRetryNoticeHook({});
        const auto silent = startFetch(&manager, m_server->url(u"/c"_s));
        QTRY_VERIFY_WITH_TIMEOUT(first->calls == 1 && second->calls == 1 && silent->calls == 1,
                                 10000);
        QVERIFY(first->ok && second->ok && silent->ok);
        QCOMPARE(m_notices, (QStringList{u"retrying\u2026 a (attempt 2/5): HTTP 500"_s,
                                         u"a succeeded after 2 attempts"_s}));
        // A path ending in "/" has no file name.
        QCOMPARE(laterNotices, (QStringList{u"retrying\u2026  (attempt 2/5): HTTP 500"_s,
                                            u" succeeded after 2 attempts"_s}));
    }

    // Destroying the manager while a retry waits drops the fetch: no callback, no crash.
    void managerGoneWhileRetryWaits()
    {
        m_server->serve(u"/x"_s, FakeReply::withStatus(503));
        auto *manager = new QNetworkAccessManager;
        setRetryNoticeHook([manager](const QString &) {
            QTimer::singleShot(50, manager, [manager] { delete manager; });
        });
        const auto result = startFetch(manager, m_server->url(u"/x"_s));
        QTRY_COMPARE(m_server->requests().size(), 1);
        QVERIFY(!QTest::qWaitFor(
            [&] { return result->calls > 0 || m_server->requests().size() > 1; }, 1200));
    }

private:
    std::unique_ptr<FakeServer> m_server;
    QStringList m_notices;
};

QTEST_GUILESS_MAIN(HttpFetchTest)
#include "tst_httpfetch.moc"
