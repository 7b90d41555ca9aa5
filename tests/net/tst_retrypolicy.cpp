// The one retry rule decides for every request of the launcher: a wrong row here means hammering
// a server that said no, or giving up on one that only hiccuped.
#include "FakeServer.h"
#include "net/RetryPolicy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A finished reply, after the server gave every request the same answer. (The network layer
// quietly resends a request once when a kept-alive connection closes without answering.)
QNetworkReply *finishedReply(QNetworkAccessManager &manager, FakeServer &server,
                             const FakeReply &answer)
{
    // The answer is put in place before the request goes out, so the first try already meets it.
    // Each call replaces what "/r" gives, which lets one test ask for different answers in turn.
    server.serve(u"/r"_s, answer);
    QNetworkReply *reply = manager.get(QNetworkRequest(server.url(u"/r"_s)));
    // The manager owns the reply, so callers can drop the pointer and it still lives as long as
    // the manager does.
    reply->setParent(&manager);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // The helper returns a pointer, so QVERIFY, which leaves by a bare return, can't be used here;
    // a missed deadline ends the whole run instead.
    if (!finished.wait(10000))
        qFatal("the reply did not finish");
    return reply;
}

} // namespace

class RetryPolicyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an HTTP status with a network error, where status 0 stands for a request that
    // got no HTTP answer. The rows sit on both sides of each edge, so a rule widened or narrowed
    // by one status fails.
    void retryableFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("retryable");
        // An int like the column: QTest checks the type of each value streamed into a row, so the
        // enum values are cast too.
        const int none = QNetworkReply::NoError;
        QTest::newRow("success") << 200 << none << false;
        QTest::newRow("400") << 400 << none << false;
        QTest::newRow("404 with its error code") << 404 << int(QNetworkReply::ContentNotFoundError)
                                                 << false;
        // Among the 4xx rows only 408, 425 and 429 expect a retry. Neighbours such as 407, 409,
        // 426 and 430 expect none, which rules out a range check.
        QTest::newRow("407") << 407 << none << false;
        QTest::newRow("408") << 408 << none << true;
        QTest::newRow("409") << 409 << none << false;
        QTest::newRow("425") << 425 << none << true;
        QTest::newRow("426") << 426 << none << false;
        QTest::newRow("429") << 429 << none << true;
        QTest::newRow("430") << 430 << none << false;
        QTest::newRow("499") << 499 << none << false;
        // The server errors count from 500 through 599; 499 and 600 lie just outside and expect no
        // retry.
        QTest::newRow("500") << 500 << none << true;
        QTest::newRow("503 with its error code")
            << 503 << int(QNetworkReply::ServiceUnavailableError) << true;
        QTest::newRow("599") << 599 << none << true;
        QTest::newRow("600") << 600 << none << false;
        QTest::newRow("refused") << 0 << int(QNetworkReply::ConnectionRefusedError) << true;
        QTest::newRow("timeout") << 0 << int(QNetworkReply::TimeoutError) << true;
        QTest::newRow("host not found") << 0 << int(QNetworkReply::HostNotFoundError) << true;
        QTest::newRow("tls") << 0 << int(QNetworkReply::SslHandshakeFailedError) << true;
        // A 3xx status with a redirect error must not be read as a final refusal.
        QTest::newRow("insecure redirect")
            << 302 << int(QNetworkReply::InsecureRedirectError) << true;
        QTest::newRow("too many redirects")
            << 301 << int(QNetworkReply::TooManyRedirectsError) << true;
        // Without a status the error code has to decide alone, and these codes stand for an answer
        // that asking again won't change.
        QTest::newRow("access denied") << 0 << int(QNetworkReply::ContentAccessDenied) << false;
        QTest::newRow("not found") << 0 << int(QNetworkReply::ContentNotFoundError) << false;
        QTest::newRow("authentication")
            << 0 << int(QNetworkReply::AuthenticationRequiredError) << false;
        QTest::newRow("gone") << 0 << int(QNetworkReply::ContentGoneError) << false;
        QTest::newRow("invalid operation")
            << 0 << int(QNetworkReply::ProtocolInvalidOperationError) << false;
    }

    void retryableFailures()
    {
        QFETCH(int, status);
        QFETCH(int, error);
        QTEST(isRetryableFailure(status, error), "retryable");
    }

    // A narrower question than the table above: host not found and a failed TLS handshake are
    // worth a retry there, yet are not transient here.
    void transientNetworkErrors_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("transient");
        QTest::newRow("refused") << int(QNetworkReply::ConnectionRefusedError) << QString() << true;
        QTest::newRow("closed") << int(QNetworkReply::RemoteHostClosedError) << QString() << true;
        QTest::newRow("timeout") << int(QNetworkReply::TimeoutError) << QString() << true;
        QTest::newRow("temporary")
            << int(QNetworkReply::TemporaryNetworkFailureError) << QString() << true;
        QTest::newRow("unknown network") << int(QNetworkReply::UnknownNetworkError) << QString()
                                         << true;
        QTest::newRow("proxy closed")
            << int(QNetworkReply::ProxyConnectionClosedError) << QString() << true;
        QTest::newRow("proxy timeout") << int(QNetworkReply::ProxyTimeoutError) << QString()
                                       << true;
        QTest::newRow("host not found") << int(QNetworkReply::HostNotFoundError)
                                        << u"Host not found"_s << false;
        // These codes are too general to tell a dropped connection, so the error text has to give
        // it away.
        QTest::newRow("GOAWAY in the text")
            << int(QNetworkReply::ProtocolFailure) << u"Server sent GOAWAY"_s << true;
        QTest::newRow("stream reset in the text")
            << int(QNetworkReply::UnknownContentError) << u"HTTP/2 stream was RESET"_s << true;
        QTest::newRow("connection closed in the text")
            << int(QNetworkReply::ProtocolFailure) << u"Connection closed"_s << true;
        QTest::newRow("tls failure") << int(QNetworkReply::SslHandshakeFailedError)
                                     << u"SSL handshake failed"_s << false;
    }

    void transientNetworkErrors()
    {
        QFETCH(int, error);
        QFETCH(QString, text);
        QTEST(isTransientNetworkError(error, text), "transient");
    }

    void delaysDoubleUpToTheCap()
    {
        // Attempts 0 and 1 share the 500 ms base, then it doubles: attempt 4 gives 4000 and
        // attempt 5 gives 8000. Attempt 6 would give 16000 and is held at 8000.
        const QList<int> expected{500, 500, 1000, 2000, 4000, 8000, 8000, 8000};
        for (int attempt = 0; attempt < expected.size(); ++attempt)
            QCOMPARE(retryBaseDelayMs(attempt), expected[attempt]);
    }

    // A jitter past half the delay, or a negative one, would bunch or starve retries.
    void jitterStaysWithinHalfTheDelay()
    {
        // Bases 0 and 1 halve to 0 in integer division, so the only jitter allowed for them is 0.
        for (const int base : {0, 1, 500, 1000, 2000, 4000, 8000}) {
            int largest = 0;
            for (int draw = 0; draw < 2000; ++draw) {
                const int jitter = retryJitterMs(base);
                QVERIFY2(jitter >= 0 && jitter <= base / 2,
                         qPrintable(u"%1 for %2"_s.arg(jitter).arg(base)));
                largest = std::max(largest, jitter);
            }
            // Small bases are left out because 0 and 1 could never pass: their largest jitter is
            // 0, which is not above 0. For 1000 the draws reach up to 500, and one of 2000 must
            // exceed 250.
            if (base >= 1000)
                QVERIFY(largest > base / 4); // the draw is spread, not stuck near zero
        }
        // Attempt 2 has a base of 1000 ms, so with a jitter of 0 to 500 the whole delay lies
        // between 1000 and 1500.
        for (int draw = 0; draw < 200; ++draw) {
            const int delay = retryDelayMs(2);
            QVERIFY(delay >= 1000 && delay <= 1500);
        }
    }

    // One state is carried through three failures, so the order matters: each check builds on the
    // count the step before left.
    void transientFailuresSwitchHttp2OffFromTheSecond()
    {
        FakeServer server;
        QVERIFY(server.listen());
        QNetworkAccessManager manager;
        TransientState state;

        noteTransientFailure(state, &manager,
                             finishedReply(manager, server, FakeReply::withStatus(502)));
        QCOMPARE(state.count, 0); // an HTTP status is an answer, not a broken connection

        // The first broken connection is counted but leaves HTTP/2 on, since a single drop may be
        // chance.
        noteTransientFailure(state, &manager,
                             finishedReply(manager, server, FakeReply::closeWithoutAnswer()));
        QCOMPARE(state.count, 1);
        QVERIFY(!state.http2Off);

        // With no manager to act on, the failure must still be counted and the switch still made.
        noteTransientFailure(state, nullptr,
                             finishedReply(manager, server, FakeReply::closeWithoutAnswer()));
        QCOMPARE(state.count, 2);
        QVERIFY(state.http2Off);
    }

    // Clearing a manager's connection cache strands what is in flight on it; on a shared
    // manager that is someone else's request, which must finish as if nothing happened.
    void connectionCacheIsClearedOnlyWhenIdle()
    {
        FakeServer server;
        QVERIFY(server.listen());
        QNetworkAccessManager manager;
        QNetworkReply *failed =
            finishedReply(manager, server, FakeReply::closeWithoutAnswer());
        // The delay keeps this request unanswered while the cache call below is tried.
        server.serve(u"/other"_s, FakeReply::ok("other").withDelay(500));
        QNetworkReply *other = manager.get(QNetworkRequest(server.url(u"/other"_s)));
        // Waits until the server has seen the request, so it is really in flight and not just
        // queued in the manager.
        QTRY_COMPARE(server.requests(u"/other"_s).size(), 1);

        QVERIFY(!clearConnectionCacheIfIdle(&manager, failed));
        QSignalSpy finished(other, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(other->error(), QNetworkReply::NoError);
        QCOMPARE(other->readAll(), "other");

        // Both replies still exist but have finished, so idle must mean that nothing is running,
        // not that no reply is left.
        QVERIFY(clearConnectionCacheIfIdle(&manager, failed));
    }
};

QTEST_GUILESS_MAIN(RetryPolicyTest)
#include "tst_retrypolicy.moc"
