// The door every request goes through: it must tell how a request ended, so that a host that
// was reached and kept quiet, one that trickled, one that broke off, one that was busy and one
// that was never reached each get their own words; and a reader that holds the body back must
// not be taken for a silent host.
#include "FakeServer.h"
#include "ShortRateFloorWindow.h"
#include "net/RateFloorWatch.h"
#include "net/WatchedRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(FakeReply)
Q_DECLARE_METATYPE(RequestOutcome::Kind)

namespace {

constexpr int silenceMs = 1500;
constexpr int floorWindowMs = 1200;

QNetworkRequest requestFor(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(silenceMs);
    return request;
}

// Waits for reply to finish and tells how it ended.
RequestOutcome endOf(QNetworkReply *reply)
{
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(30000))
        qWarning("the reply never finished");
    const RequestOutcome outcome = WatchedRequest::outcome(reply);
    reply->deleteLater();
    return outcome;
}

// A server that takes the request and sends its status line and headers one byte at a time,
// slower than the silence limit allows for all of them.
class HeaderTrickle : public QTcpServer
{
public:
    HeaderTrickle()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            auto *ticks = new QTimer(socket);
            auto sent = std::make_shared<int>(0);
            connect(ticks, &QTimer::timeout, socket, [socket, sent] {
                static const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
                if (*sent < head.size())
                    socket->write(head.mid((*sent)++, 1));
            });
            ticks->start(400);
        });
    }
};

} // namespace

class WatchedRequestTest : public QObject
{
    Q_OBJECT

    ShortRateFloorWindow m_floorWindow{floorWindowMs};

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
    }

    void outcomes_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<RequestOutcome::Kind>("kind");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<bool>("retryable");
        QTest::addColumn<QString>("text"); // what the player is told, 127.0.0.1 the host

        using Kind = RequestOutcome::Kind;
        const QByteArray body(6000, 'b');
        QTest::newRow("answered") << FakeReply::ok(body) << Kind::Answered << true << false
                                  << QString();
        QTest::newRow("refused") << FakeReply::withStatus(404) << Kind::Answered << false
                                 << false << u"127.0.0.1 answered HTTP 404"_s;
        QTest::newRow("failing") << FakeReply::withStatus(500) << Kind::Answered << false
                                 << true << u"127.0.0.1 answered HTTP 500"_s;
        QTest::newRow("busy") << FakeReply::withStatus(503) << Kind::Busy << false << true
                              << u"127.0.0.1 is busy (HTTP 503)"_s;
        QTest::newRow("too many requests") << FakeReply::withStatus(429) << Kind::Busy << false
                                           << true << u"127.0.0.1 is busy (HTTP 429)"_s;
        QTest::newRow("trickles")
            << FakeReply::paced(body, 20, 200) << Kind::TooSlow << false << true
            << u"127.0.0.1 is "_s + RateFloorWatch::tooSlowText(floorWindowMs);
        QTest::newRow("never answers") << FakeReply::neverAnswer() << Kind::NoAnswerInTime
                                       << false << true << u"127.0.0.1 didn't answer in time"_s;
        QTest::newRow("stalls in the body")
            << FakeReply::ok(body).stalledAt(100) << Kind::NoAnswerInTime << false << true
            << u"127.0.0.1 didn't answer in time"_s;
        QTest::newRow("closes without an answer")
            << FakeReply::closeWithoutAnswer() << Kind::CutOff << false << true
            << u"The connection to 127.0.0.1 broke: "_s;
        QTest::newRow("breaks off the body")
            << FakeReply::ok(body).truncatedAt(100) << Kind::CutOff << false << true
            << u"The connection to 127.0.0.1 broke: "_s;
    }

    void outcomes()
    {
        QFETCH(FakeReply, reply);
        QFETCH(RequestOutcome::Kind, kind);
        QFETCH(bool, succeeded);
        QFETCH(bool, retryable);
        QFETCH(QString, text);

        m_server->serve(u"/doc"_s, reply);
        QNetworkAccessManager manager;
        const RequestOutcome outcome =
            endOf(WatchedRequest::get(&manager, requestFor(m_server->url(u"/doc"_s))));
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(outcome.succeeded(), succeeded);
        QCOMPARE(outcome.retryable(), retryable);
        QCOMPARE(outcome.host, u"127.0.0.1"_s);
        if (!succeeded)
            QVERIFY2(outcome.hostText().startsWith(text), qPrintable(outcome.hostText()));
    }

    // Reached, but the answer's head never completed in time: no answer, not "couldn't reach".
    void headTrickleIsNoAnswerInTime()
    {
        HeaderTrickle server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QNetworkAccessManager manager;
        const QUrl url(u"http://127.0.0.1:%1/doc"_s.arg(server.serverPort()));
        const RequestOutcome outcome = endOf(WatchedRequest::get(&manager, requestFor(url)));
        QCOMPARE(outcome.kind, RequestOutcome::Kind::NoAnswerInTime);
        QCOMPARE(outcome.reason, u"timed out"_s);
    }

    void closedPortIsNotReached()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QNetworkAccessManager manager;
        const RequestOutcome outcome = endOf(WatchedRequest::get(
            &manager, requestFor(QUrl(u"http://127.0.0.1:%1/doc"_s.arg(port)))));
        QCOMPARE(outcome.kind, RequestOutcome::Kind::NotReached);
        QVERIFY(outcome.retryable());
        QVERIFY2(outcome.hostText().startsWith(u"Couldn't reach 127.0.0.1: "_s),
                 qPrintable(outcome.hostText()));
    }

    void missingLocalFileIsToldByItsReason()
    {
        QNetworkAccessManager manager;
        const RequestOutcome outcome = endOf(WatchedRequest::get(
            &manager, requestFor(QUrl::fromLocalFile(u"/nonexistent/doc.json"_s))));
        QCOMPARE(outcome.kind, RequestOutcome::Kind::NotReached);
        QVERIFY(!outcome.retryable());
        QCOMPARE(outcome.hostText(), outcome.reason);
    }

    // A reader that holds the body back for longer than the silence limit (a slow disk) is no
    // silent host: the transfer ends whole once it reads on.
    void heldBodyIsNotSilence()
    {
        const QByteArray body(256 * 1024, 'h');
        m_server->serve(u"/big"_s, FakeReply::ok(body));
        QNetworkAccessManager manager;
        QNetworkReply *reply = WatchedRequest::get(&manager, requestFor(m_server->url(u"/big"_s)));
        reply->setReadBufferSize(4096);
        QByteArray received;
        bool held = false;
        bool heldOnce = false;
        connect(reply, &QNetworkReply::readyRead, reply, [&] {
            if (held)
                return;
            received += reply->readAll();
            if (heldOnce || received.size() < 8192)
                return;
            held = heldOnce = true;
            WatchedRequest::hold(reply);
            QTimer::singleShot(silenceMs * 2, reply, [&] {
                held = false;
                WatchedRequest::resume(reply);
                received += reply->readAll();
            });
        });
        connect(reply, &QNetworkReply::finished, reply, [&] { received += reply->readAll(); });
        const RequestOutcome outcome = endOf(reply);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.hostText()));
        QCOMPARE(received.size(), body.size());
    }

private:
    std::unique_ptr<FakeServer> m_server;
};

QTEST_GUILESS_MAIN(WatchedRequestTest)
#include "tst_watchedrequest.moc"
