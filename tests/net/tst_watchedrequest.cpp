// The door every request goes through: it must tell how a request ended, so that a host that
// was reached and kept quiet, one that trickled, one that broke off, one that was busy and one
// that was never reached each get their own words; and a reader that holds the body back must
// not be taken for a silent host.
#include "FakeServer.h"
#include "SharedLink.h"
#include "ShortRateFloorWindow.h"
#include "net/LinkMeter.h"
#include "net/RateFloorWatch.h"
#include "net/WatchedRequest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(FakeReply)
Q_DECLARE_METATYPE(RequestOutcome::Kind)

namespace {

constexpr int silenceMs = 1500;
constexpr int floorWindowMs = 1200;
// For a stall that must outlast the floor's window many times over.
constexpr int shortWindowMs = 500;
constexpr qint64 capBytes = 64 * 1024;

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

// What the process holds in memory now (0 where the system doesn't tell).
qint64 residentBytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// A host on its own thread that sends an endless body as fast as the socket takes it, for at
// most floodMs: unlike FakeServer it doesn't wait for the launcher's thread, so a busy
// launcher can't pace it. It notes the most the process held while it sent.
class FloodHost : public QThread
{
public:
    static constexpr int floodMs = 4000;

    quint16 port() const { return m_port; }
    qint64 sent() const { return m_sent; }
    qint64 peakResident() const { return m_peakResident; }

    bool listen()
    {
        start();
        QElapsedTimer waited;
        waited.start();
        while (m_port == 0 && isRunning() && waited.elapsed() < 10000)
            QThread::yieldCurrentThread();
        return m_port != 0;
    }

protected:
    void run() override
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost))
            return;
        m_port = server.serverPort();
        if (!server.waitForNewConnection(10000))
            return;
        const std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        QByteArray head;
        while (!head.contains("\r\n\r\n") && socket->waitForReadyRead(5000))
            head += socket->readAll();
        socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
        const QByteArray piece = FakeReply::chunk(QByteArray(64 * 1024, 'f'));
        qint64 written = 0;
        QElapsedTimer clock;
        clock.start();
        while (socket->state() == QAbstractSocket::ConnectedState && clock.elapsed() < floodMs) {
            if (socket->bytesToWrite() < piece.size())
                written += socket->write(piece);
            socket->waitForBytesWritten(20);
            m_sent = written - socket->bytesToWrite();
            m_peakResident = std::max<qint64>(m_peakResident, residentBytes());
        }
    }

private:
    std::atomic<quint16> m_port = 0;
    std::atomic<qint64> m_sent = 0;
    std::atomic<qint64> m_peakResident = 0;
};

// Whether some transfer still counts as taking its part of the link: the transfers' time grows.
bool anyTransferOnLink()
{
    const LinkMeter::Reading before = LinkMeter::read();
    QElapsedTimer passed;
    passed.start();
    // (A wait that fails tells nothing, and says so.)
    return !QTest::qWaitFor([&] { return passed.elapsed() >= 100; }, 5000)
           || LinkMeter::read().transferMs != before.transferMs;
}

// How a reader ends a transfer it is receiving, if it does.
enum class ReaderEnding { None, Abort, HoldThenAbort, Delete, HoldThenDelete, DeleteFloorWatch };

} // namespace

Q_DECLARE_METATYPE(ReaderEnding)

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
        QTest::newRow("refused") << FakeReply::withStatus(404) << Kind::Answered << false << false
                                 << u"127.0.0.1 answered with an error (HTTP 404)"_s;
        QTest::newRow("failing") << FakeReply::withStatus(500) << Kind::Answered << false << true
                                 << u"127.0.0.1 answered with an error (HTTP 500)"_s;
        QTest::newRow("busy") << FakeReply::withStatus(503) << Kind::Busy << false << true
                              << u"127.0.0.1 is busy (HTTP 503)"_s;
        QTest::newRow("too many requests") << FakeReply::withStatus(429) << Kind::Busy << false
                                           << true << u"127.0.0.1 is busy (HTTP 429)"_s;
        QTest::newRow("trickles") << FakeReply::paced(body, 20, 200) << Kind::TooSlow << false
                                  << true
                                  << u"127.0.0.1 is "_s
                                         + RateFloorWatch::tooSlowText(floorWindowMs);
        QTest::newRow("never answers") << FakeReply::neverAnswer() << Kind::NoAnswerInTime << false
                                       << true << u"127.0.0.1 didn't answer in time"_s;
        QTest::newRow("stalls in the body")
            << FakeReply::ok(body).stalledAt(100) << Kind::NoAnswerInTime << false << true
            << u"127.0.0.1 didn't answer in time"_s;
        QTest::newRow("closes without an answer")
            << FakeReply::closeWithoutAnswer() << Kind::CutOff << false << true
            << u"The connection to 127.0.0.1 broke: "_s;
        QTest::newRow("breaks off the body")
            << FakeReply::ok(body).truncatedAt(100) << Kind::CutOff << false << true
            << u"The connection to 127.0.0.1 broke: "_s;
        // Hosts pack their error pages too: the network layer gives a 4xx it has no code for
        // the same error as an answer it couldn't unpack. The status tells such an answer.
        const QByteArray page = "<html><body><h1>Not this time</h1></body></html>";
        QTest::newRow("packed and whole") << FakeReply::ok(body).packed() << Kind::Answered
                                          << true << false << QString();
        QTest::newRow("packed 408") << FakeReply::withStatus(408, page).packed() << Kind::Answered
                                    << false << true
                                    << u"127.0.0.1 answered with an error (HTTP 408)"_s;
        QTest::newRow("packed 422") << FakeReply::withStatus(422, page).packed() << Kind::Answered
                                    << false << false
                                    << u"127.0.0.1 answered with an error (HTTP 422)"_s;
        QTest::newRow("packed 429") << FakeReply::withStatus(429, page).packed() << Kind::Busy
                                    << false << true << u"127.0.0.1 is busy (HTTP 429)"_s;
        // Damaged on its way, far below any size that could pass the unpacking bound: it may
        // come whole if asked again.
        QTest::newRow("packed and damaged")
            << FakeReply::ok(body).packedAndDamaged() << Kind::CutOff << false << true
            << u"The connection to 127.0.0.1 broke: the answer came damaged"_s;
        // The network layer gives up unpacking it at its bound, below the door's 16 MiB.
        QTest::newRow("packed far past the unpacking bound")
            << FakeReply::ok(QByteArray(64 * 1024 * 1024, '\0')).packed() << Kind::TooLarge
            << false << false << u"The answer from 127.0.0.1 is too large (over 10 MiB)"_s;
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

    // A body that moved well, then stopped, is a host that stopped answering: its silence is
    // the time-out's to judge, however much longer than the floor's window it lasts. Taking it
    // for a trickle would blame a host that sent nothing at all for sending too little. Each
    // piece clears a window of the floor alone, so a busy machine that lets one window hold a
    // single piece still sees the body move well.
    void stallAfterSomeBytesIsNoAnswerInTime()
    {
        const QByteArray body(16 * 1024, 's');
        m_server->serve(u"/doc"_s, FakeReply::pacedThenCut(body, 1024, 50, body.size() - 1024, true));
        QNetworkRequest request(m_server->url(u"/doc"_s));
        request.setTransferTimeout(8 * shortWindowMs);
        QNetworkAccessManager manager;
        const ShortRateFloorWindow window(shortWindowMs);
        const RequestOutcome outcome = endOf(WatchedRequest::get(&manager, request));
        QCOMPARE(outcome.kind, RequestOutcome::Kind::NoAnswerInTime);
        QCOMPARE(outcome.reason, u"timed out"_s);
        QCOMPARE(outcome.hostText(), u"127.0.0.1 didn't answer in time"_s);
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

    // Catches a transfer left counted on the link after it ended: every later judgement of the
    // process would weigh each share against a link divided among one transfer too many (or,
    // ended twice, too few). However a transfer ends, its time stops running.
    void endedTransferLeavesTheLink_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<ReaderEnding>("ending");
        QTest::addColumn<RequestOutcome::Kind>("kind");
        using Kind = RequestOutcome::Kind;
        // 4000 bytes a second: three seconds.
        const QByteArray body(12000, 'b');
        const FakeReply steady = FakeReply::paced(body, 400, 100);
        QTest::newRow("whole") << steady << ReaderEnding::None << Kind::Answered;
        QTest::newRow("after a redirect")
            << FakeReply::redirect(u"/steady"_s) << ReaderEnding::None << Kind::Answered;
        QTest::newRow("broken off by the host")
            << FakeReply::trickledThenCut(body, false) << ReaderEnding::None << Kind::CutOff;
        QTest::newRow("stalled until the silence limit")
            << FakeReply::ok(body).stalledAt(100) << ReaderEnding::None << Kind::NoAnswerInTime;
        QTest::newRow("cut by the rate floor")
            << FakeReply::paced(body, 20, 200) << ReaderEnding::None << Kind::TooSlow;
        QTest::newRow("aborted by its reader") << steady << ReaderEnding::Abort << Kind::CutOff;
        QTest::newRow("aborted while held")
            << steady << ReaderEnding::HoldThenAbort << Kind::CutOff;
        QTest::newRow("deleted") << steady << ReaderEnding::Delete << Kind::CutOff;
        QTest::newRow("deleted while held")
            << steady << ReaderEnding::HoldThenDelete << Kind::CutOff;
        QTest::newRow("its rate floor's watch deleted")
            << steady << ReaderEnding::DeleteFloorWatch << Kind::Answered;
    }
    void endedTransferLeavesTheLink()
    {
        QFETCH(FakeReply, reply);
        QFETCH(ReaderEnding, ending);
        QFETCH(RequestOutcome::Kind, kind);
        m_server->serve(u"/steady"_s, FakeReply::paced(QByteArray(12000, 'b'), 400, 100));
        m_server->serve(u"/doc"_s, reply);
        QVERIFY(!anyTransferOnLink());
        QNetworkAccessManager manager;
        QPointer<QNetworkReply> transfer =
            WatchedRequest::get(&manager, requestFor(m_server->url(u"/doc"_s)));
        // Connected after the watches: each step sees the data counted.
        bool dataCame = false;
        connect(transfer, &QNetworkReply::downloadProgress, transfer, [&](qint64 received) {
            if (received <= 0 || dataCame)
                return;
            dataCame = true;
            if (ending == ReaderEnding::HoldThenAbort || ending == ReaderEnding::HoldThenDelete)
                WatchedRequest::hold(transfer);
            if (ending == ReaderEnding::Abort || ending == ReaderEnding::HoldThenAbort)
                transfer->abort();
            else if (ending == ReaderEnding::Delete || ending == ReaderEnding::HoldThenDelete)
                transfer->deleteLater();
            else if (ending == ReaderEnding::DeleteFloorWatch)
                delete transfer->findChild<RateFloorWatch *>();
        });
        if (ending == ReaderEnding::Delete || ending == ReaderEnding::HoldThenDelete) {
            QTRY_VERIFY_WITH_TIMEOUT(!transfer, 30000);
        } else {
            QVERIFY(transfer);
            const RequestOutcome outcome = endOf(transfer);
            QCOMPARE(outcome.kind, kind);
            QTRY_VERIFY(!transfer);
        }
        QVERIFY(dataCame);
        QVERIFY(!anyTransferOnLink());
    }

    // Catches a fair share of a slow link cut beside transfers whose readers hold their bodies
    // back (a slow disk) while the network still fills their buffers: their data counted as
    // the link's, but they did not count as sharing it, so the one transfer read on looked far
    // under its share. Sixteen transfers divide 15 KiB/s; fifteen are held from their first
    // data and receive on; the one that is read, under the floor itself, ends whole.
    void fairShareBesideHeldTransfersIsNotCut()
    {
        SharedLink link(15 * 1024);
        m_server->shareLink(&link);
        m_server->serve(u"/held"_s, FakeReply::ok(QByteArray(256 * 1024, 'h')));
        const QByteArray body(6000, 'r');
        m_server->serve(u"/read"_s, FakeReply::ok(body));
        // Five per manager, under its six connections per host: none waits for a connection.
        std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
        QList<QPointer<QNetworkReply>> held;
        for (int i = 0; i < 15; ++i) {
            if (i % 5 == 0)
                managers.push_back(std::make_unique<QNetworkAccessManager>());
            QNetworkReply *reply =
                WatchedRequest::get(managers.back().get(), requestFor(m_server->url(u"/held"_s)));
            connect(reply, &QNetworkReply::readyRead, reply,
                    [reply] { WatchedRequest::hold(reply); });
            held.append(reply);
        }
        QNetworkAccessManager manager;
        QNetworkReply *reply = WatchedRequest::get(&manager, requestFor(m_server->url(u"/read"_s)));
        QByteArray received;
        connect(reply, &QNetworkReply::readyRead, reply, [&] { received += reply->readAll(); });
        connect(reply, &QNetworkReply::finished, reply, [&] { received += reply->readAll(); });
        QElapsedTimer clock;
        clock.start();
        const RequestOutcome outcome = endOf(reply);
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.hostText()));
        QCOMPARE(received, body);
        // The link held it back: the test shows the fault only if its share was small.
        QVERIFY2(clock.elapsed() >= 3 * floorWindowMs,
                 qPrintable(QString::number(clock.elapsed())));
        for (const QPointer<QNetworkReply> &each : std::as_const(held)) {
            QVERIFY(each && each->isRunning());
            each->abort();
        }
    }

    // A held transfer whose buffer is full takes no more of the link: it must not thin the
    // shares of the transfers that run. Held at its first data, 8000 bytes a second fill its
    // buffer in half a second.
    void heldTransferLeavesTheLinkOnceItsBufferIsFull()
    {
        m_server->serve(u"/big"_s, FakeReply::paced(QByteArray(256 * 1024, 'h'), 400, 50));
        QNetworkAccessManager manager;
        QNetworkReply *reply = WatchedRequest::get(&manager, requestFor(m_server->url(u"/big"_s)));
        reply->setReadBufferSize(4096);
        QSignalSpy progress(reply, &QNetworkReply::downloadProgress);
        connect(reply, &QNetworkReply::downloadProgress, reply,
                [reply] { WatchedRequest::hold(reply); });
        QVERIFY(progress.wait(30000));
        QVERIFY(anyTransferOnLink());
        QTRY_VERIFY_WITH_TIMEOUT(!anyTransferOnLink(), 3 * floorWindowMs + 5000);
        QVERIFY(reply->isRunning());
        QCOMPARE(reply->bytesAvailable(), 4096);
        reply->abort();
        delete reply;
    }

    void bodyCap_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<RequestOutcome::Kind>("kind");

        using Kind = RequestOutcome::Kind;
        const QByteArray atCap(capBytes, 'c');
        const QByteArray overCap(capBytes + 1, 'o');
        QTest::newRow("exactly the cap") << FakeReply::ok(atCap) << Kind::Answered;
        QTest::newRow("exactly the cap, chunked")
            << FakeReply::ok(atCap).chunked(1000) << Kind::Answered;
        QTest::newRow("exactly the cap, in one chunk")
            << FakeReply::ok(atCap).chunked(capBytes) << Kind::Answered;
        // The cap is on the body as the reader gets it.
        QTest::newRow("exactly the cap, compressed") << FakeReply::ok(atCap).packed()
                                                     << Kind::Answered;
        // The redirect's own body is passed over, however large.
        QTest::newRow("redirected to exactly the cap")
            << FakeReply::withStatus(302, overCap + overCap).withHeader("Location", "/final")
            << Kind::Answered;
        QTest::newRow("one byte over") << FakeReply::ok(overCap) << Kind::TooLarge;
        QTest::newRow("one byte over, no length")
            << FakeReply::ok(overCap).chunked(1000) << Kind::TooLarge;
        QTest::newRow("one byte over, compressed") << FakeReply::ok(overCap).packed()
                                                   << Kind::TooLarge;
        // Refused on the head: the body would come only after the silence limit.
        QTest::newRow("announces more than the cap")
            << FakeReply::ok("{}").announcing(capBytes * 1000) << Kind::TooLarge;
        QTest::newRow("no length, never ends")
            << FakeReply::endless(48 * 1024, 1) << Kind::TooLarge;
        QTest::newRow("error page over the cap")
            << FakeReply::withStatus(500, overCap) << Kind::TooLarge;
        // The network layer gives up unpacking it far past the cap: told as too large, not as
        // a broken connection to ask again.
        QTest::newRow("packed far past the cap")
            << FakeReply::ok(QByteArray(64 * 1024 * 1024, '\0')).packed() << Kind::TooLarge;
    }

    // Catches a body held past its cap, a cap checked only when the body ends (an endless one
    // never does), an announced length that is believed until the body comes, or a reply that
    // waits for room the reader never makes (it reads only at the end).
    void bodyCap()
    {
        QFETCH(FakeReply, reply);
        QFETCH(RequestOutcome::Kind, kind);
        m_server->serve(u"/doc"_s, reply);
        m_server->serve(u"/final"_s, FakeReply::ok(QByteArray(capBytes, 'c')));
        QNetworkAccessManager manager;
        QNetworkReply *sent = WatchedRequest::get(&manager, requestFor(m_server->url(u"/doc"_s)));
        WatchedRequest::capBody(sent, capBytes);
        const RequestOutcome outcome = endOf(sent);
        QCOMPARE(outcome.kind, kind);
        if (kind == RequestOutcome::Kind::TooLarge) {
            QVERIFY(!outcome.retryable());
            QCOMPARE(outcome.hostText(), u"The answer from 127.0.0.1 is too large (over 64 KiB)"_s);
        }
    }

    // A host that sends faster than the launcher's thread reads: what the network layer takes
    // for the reply meanwhile must stay near the cap, not pile up out of the cap's sight.
    void floodWhileBusyStaysNearTheCap()
    {
        if (residentBytes() == 0)
            QSKIP("this system doesn't tell the process's memory");
        constexpr qint64 floodCap = 1024 * 1024;
        // Far past the cap, yet generous to what the sanitizer and the threads add.
        constexpr qint64 mostGrowth = 48 * 1024 * 1024;
        FloodHost host;
        QVERIFY(host.listen());
        QNetworkAccessManager manager;
        QNetworkReply *sent = WatchedRequest::get(
            &manager, requestFor(QUrl(u"http://127.0.0.1:%1/doc"_s.arg(host.port()))));
        WatchedRequest::capBody(sent, floodCap);
        QVERIFY(QTest::qWaitFor([&] { return host.sent() > 0 || sent->isFinished(); }, 10000));
        const qint64 before = residentBytes();
        // The launcher's thread is busy elsewhere: it takes no events while the host sends.
        QElapsedTimer busy;
        busy.start();
        while (host.sent() < 4 * mostGrowth && busy.elapsed() < FloodHost::floodMs / 2)
            QThread::yieldCurrentThread();
        const RequestOutcome outcome = endOf(sent);
        host.wait();
        QCOMPARE(outcome.kind, RequestOutcome::Kind::TooLarge);
        const qint64 growth = host.peakResident() - before;
        QVERIFY2(
            growth < mostGrowth,
            qPrintable(u"the process grew by %1 MiB while the host sent %2 MiB"_s.arg(growth >> 20)
                           .arg(host.sent() >> 20)));
    }

    // A road that names no cap still gets one: an endless answer never grows the launcher.
    void uncappedRoadHasTheDocumentCap()
    {
        m_server->serve(u"/doc"_s, FakeReply::endless(64 * 1024, 1));
        QNetworkAccessManager manager;
        const RequestOutcome outcome =
            endOf(WatchedRequest::get(&manager, requestFor(m_server->url(u"/doc"_s))));
        QCOMPARE(outcome.kind, RequestOutcome::Kind::TooLarge);
        QCOMPARE(outcome.hostText(), u"The answer from 127.0.0.1 is too large (over 16 MiB)"_s);
    }

    // A reader that streams the body away (to disk) holds none of it unread: the cap must count
    // all that came, a file's known size included, however little waits in the reply.
    void streamedBodyIsHeldToItsCap_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<RequestOutcome::Kind>("kind");

        using Kind = RequestOutcome::Kind;
        const QByteArray atCap(capBytes, 'c');
        const QByteArray overCap(capBytes + 1, 'o');
        QTest::newRow("exactly the cap, chunked")
            << FakeReply::ok(atCap).chunked(1000) << Kind::Answered;
        QTest::newRow("one byte over, no length")
            << FakeReply::ok(overCap).chunked(1000) << Kind::TooLarge;
        QTest::newRow("one byte over, paced")
            << FakeReply::paced(overCap, 8 * 1024, 20) << Kind::TooLarge;
        QTest::newRow("no length, never ends")
            << FakeReply::endless(16 * 1024, 5) << Kind::TooLarge;
        QTest::newRow("announces more than the cap")
            << FakeReply::ok(atCap).announcing(capBytes + 1) << Kind::TooLarge;
    }
    void streamedBodyIsHeldToItsCap()
    {
        QFETCH(FakeReply, reply);
        QFETCH(RequestOutcome::Kind, kind);
        m_server->serve(u"/file"_s, reply);
        QNetworkAccessManager manager;
        QNetworkReply *sent = WatchedRequest::get(&manager, requestFor(m_server->url(u"/file"_s)));
        sent->setReadBufferSize(16 * 1024);
        WatchedRequest::capBody(sent, capBytes);
        qint64 streamed = 0;
        connect(sent, &QNetworkReply::readyRead, this,
                [sent, &streamed] { streamed += sent->readAll().size(); });
        const RequestOutcome outcome = endOf(sent);
        QCOMPARE(outcome.kind, kind);
        if (kind == RequestOutcome::Kind::TooLarge)
            QCOMPARE(outcome.hostText(), u"The answer from 127.0.0.1 is too large (over 64 KiB)"_s);
        else
            QCOMPARE(streamed, capBytes);
    }

private:
    std::unique_ptr<FakeServer> m_server;
};

QTEST_GUILESS_MAIN(WatchedRequestTest)
#include "tst_watchedrequest.moc"
