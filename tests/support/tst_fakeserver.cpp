// The test kit's server must misbehave exactly as scripted, or network tests prove nothing.
#include "FakeServer.h"
#include "InstanceFixtures.h"
#include "ServiceFixtures.h"
#include "SharedLink.h"
#include "TestEnvironment.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One answer as it came over the wire, split at its first blank line and otherwise undecoded, so
// the body of a chunked answer still holds its chunk framing.
struct RawExchange {
    QByteArray head;
    QByteArray body;
    bool closedByServer = false;
    // Counted from just before the connect, and -1 while no byte has arrived, so a lower bound
    // such as ">= 350" also fails for a server that never answered.
    qint64 firstByteMs = -1;
};

// Sends one GET on a fresh connection and collects what comes back until the server closes
// or stays silent for quietMs. Runs the event loop, since the server lives on this thread.
RawExchange rawGet(const FakeServer &server, const QString &path, int quietMs = 1500)
{
    QTcpSocket socket;
    RawExchange exchange;
    QByteArray received;
    QElapsedTimer clock;
    QElapsedTimer sinceLastByte;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] {
        if (exchange.firstByteMs < 0)
            exchange.firstByteMs = clock.elapsed();
        received += socket.readAll();
        sinceLastByte.restart();
    });
    // Both clocks start before the connect. If no byte ever comes, the silence is measured from
    // here, so quietMs has to be longer than any delay the reply under test is given.
    clock.start();
    sinceLastByte.start();
    socket.connectToHost(server.baseUrl().host(), static_cast<quint16>(server.baseUrl().port()));
    // The socket buffers this until the connection stands, so no wait for it is needed. The path
    // goes out exactly as given, which lets a test send "/../x" without a client tidying it first.
    socket.write("GET " + path.toUtf8() + " HTTP/1.1\r\nHost: fake\r\n\r\n");
    // Silence ends the wait by itself after quietMs, which is the normal end for a connection the
    // server keeps open. The extra 10 seconds matter just for a server that goes on sending
    // without a pause that long.
    const bool settled = QTest::qWaitFor(
        [&] {
            return socket.state() == QAbstractSocket::UnconnectedState
                   || sinceLastByte.elapsed() > quietMs;
        },
        quietMs + 10000);
    // An exchange that never settled is returned without head and body, so a test comparing either
    // fails instead of judging half an answer.
    if (!settled)
        return exchange;
    exchange.closedByServer = socket.state() == QAbstractSocket::UnconnectedState;
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    exchange.head = received.left(headEnd);
    // The 4 skips the blank line itself. Without the check, a missing separator (-1) would become
    // mid(3) and pass off the rest of a broken head as a body.
    exchange.body = headEnd < 0 ? QByteArray() : received.mid(headEnd + 4);
    return exchange;
}

} // namespace

// Each test scripts replies on the server that init() made for it, then looks at them either
// through rawGet, which shows the bytes and the closing of the connection, or through
// QNetworkAccessManager, which shows what a real client makes of them.
class FakeServerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function, so routes, scripts, the request log and the connection
    // numbers start afresh. If listening fails here, QtTest does not run the test itself.
    void init()
    {
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
    }

    void plainReplyAndRequestLog()
    {
        m_server->serve(u"/hello"_s, FakeReply::ok("world").withHeader("X-Test", "1"));
        const RawExchange exchange = rawGet(*m_server, u"/hello?x=1"_s, 300);
        QVERIFY(exchange.head.startsWith("HTTP/1.1 200 OK"));
        QVERIFY(exchange.head.contains("Content-Length: 5"));
        QVERIFY(exchange.head.contains("X-Test: 1"));
        QCOMPARE(exchange.body, "world");

        // The route and the log are both looked up by the path alone: "?x=1" neither keeps the
        // request from matching "/hello" nor appears in the path, and is logged as "x=1" without
        // its question mark.
        const QList<FakeRequest> requests = m_server->requests(u"/hello"_s);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, "GET");
        QCOMPARE(requests[0].query, u"x=1"_s);
        // rawGet sends "Host", so this also holds the lookup to ignoring the case of header names.
        QCOMPARE(requests[0].header("host"), "fake");
        QCOMPARE(requests[0].connection, 1);
    }

    void scriptRunsBeforeTheRouteThenFallsThrough()
    {
        // Each request takes one scripted reply off the front. Of the three requests to "/s", the
        // first gets 503, the second 429, and the third finds the script used up and reaches the
        // route, although the route was set after the script.
        m_server->script(u"/s"_s, {FakeReply::withStatus(503), FakeReply::withStatus(429)});
        m_server->serve(u"/s"_s, FakeReply::ok("done"));
        QVERIFY(rawGet(*m_server, u"/s"_s, 300).head.startsWith("HTTP/1.1 503"));
        QVERIFY(rawGet(*m_server, u"/s"_s, 300).head.startsWith("HTTP/1.1 429"));
        QCOMPARE(rawGet(*m_server, u"/s"_s, 300).body, "done");
        QVERIFY(rawGet(*m_server, u"/unknown"_s, 300).head.startsWith("HTTP/1.1 404"));
    }

    void delayHoldsBackTheAnswer()
    {
        m_server->serve(u"/slow"_s, FakeReply::ok("x").withDelay(400));
        // The 1500 ms of allowed silence must stay above the 400 ms delay, or rawGet would give up
        // before the answer starts.
        const RawExchange exchange = rawGet(*m_server, u"/slow"_s, 1500);
        QCOMPARE(exchange.body, "x");
        // The bound lies 50 ms under the delay, which leaves room for a timer that fires a little
        // early.
        QVERIFY2(exchange.firstByteMs >= 350, QByteArray::number(exchange.firstByteMs));
    }

    void closeWithoutAnswer()
    {
        m_server->serve(u"/drop"_s, FakeReply::closeWithoutAnswer());
        // Here the closing ends the wait, not the silence, and the empty head shows that not even
        // a status line went out before it.
        const RawExchange exchange = rawGet(*m_server, u"/drop"_s);
        QVERIFY(exchange.closedByServer);
        QVERIFY(exchange.head.isEmpty());
    }

    void truncatedBodyAnnouncesFullLengthThenCloses()
    {
        // The head promises 1000 bytes and 100 follow, so a client can notice the loss by
        // comparing the two, as it would with a connection that broke midway.
        m_server->serve(u"/cut"_s, FakeReply::ok(QByteArray(1000, 'a')).truncatedAt(100));
        const RawExchange exchange = rawGet(*m_server, u"/cut"_s);
        QVERIFY(exchange.head.contains("Content-Length: 1000"));
        QCOMPARE(exchange.body.size(), 100);
        QVERIFY(exchange.closedByServer);
    }

    void stalledBodyGoesSilentWithTheConnectionOpen()
    {
        m_server->serve(u"/stall"_s, FakeReply::ok(QByteArray(1000, 'a')).stalledAt(10));
        // After 10 bytes nothing more comes, so the wait ends through 700 ms of silence. The open
        // connection is what sets this apart from a truncated body: a client gets no signal at all
        // and depends on its own timeout.
        const RawExchange exchange = rawGet(*m_server, u"/stall"_s, 700);
        QCOMPARE(exchange.body.size(), 10);
        QVERIFY(!exchange.closedByServer);
    }

    void wrongBytesKeepTheLength()
    {
        // Needs no server, since the bytes are already changed in the reply. With the length kept
        // at 3, Content-Length agrees with the body and just a comparison of content or hash can
        // tell.
        const FakeReply reply = FakeReply::ok("abc").withWrongBytes();
        QCOMPARE(reply.body.size(), 3);
        QVERIFY(reply.body != "abc");
    }

    void redirectAndChunkedThroughARealClient()
    {
        m_server->serve(u"/from"_s, FakeReply::redirect(m_server->url(u"/to"_s).toString()));
        // 70000 bytes in chunks of 1000 make 70 chunks. The client follows the redirect and
        // removes the chunk framing itself, so what it reads must equal the plain body.
        m_server->serve(u"/to"_s, FakeReply::ok(QByteArray(70000, 'z')).chunked(1000));
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(m_server->url(u"/from"_s)));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray(70000, 'z'));
        // Checked before the raw request below, which adds a second entry for "/to" to the log.
        QCOMPARE(m_server->requests(u"/to"_s).size(), 1);
        delete reply;

        const RawExchange raw = rawGet(*m_server, u"/to"_s, 300);
        QVERIFY(raw.head.contains("Transfer-Encoding: chunked"));
        // Chunk sizes are written in hexadecimal: 1000 is 3e8. The chunk of size 0 and the empty
        // line after it mark the end of the body.
        QVERIFY(raw.body.startsWith("3e8\r\n"));
        QVERIFY(raw.body.endsWith("0\r\n\r\n"));
    }

    void keepAliveServesSeveralRequestsOnOneConnection()
    {
        m_server->serve(u"/a"_s, FakeReply::ok("1"));
        QNetworkAccessManager manager;
        // Each request waits for the one before it to finish, so the manager has an idle
        // connection to reuse. Requests started together would be spread over several connections.
        for (int i = 0; i < 3; ++i) {
            QNetworkReply *reply = manager.get(QNetworkRequest(m_server->url(u"/a"_s)));
            QSignalSpy finished(reply, &QNetworkReply::finished);
            QVERIFY(finished.wait(5000));
            delete reply;
        }
        const QList<FakeRequest> requests = m_server->requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.last().connection, requests.first().connection);
    }

    // Catches a delayed answer whose body goes out ahead of its head while the answer before
    // it is still draining from the socket.
    void pipelinedRequestsAreAnsweredInOrder()
    {
        // 8 MiB is meant to be more than the socket takes at once, so that bytes of this answer
        // are still queued when the second request is handled.
        const QByteArray big(8 * 1024 * 1024, 'b');
        m_server->serve(u"/big"_s, FakeReply::ok(big));
        m_server->serve(u"/late"_s, FakeReply::ok("late").withDelay(200));
        QTcpSocket socket;
        QByteArray received;
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                         [&] { received += socket.readAll(); });
        socket.connectToHost(m_server->baseUrl().host(),
                             static_cast<quint16>(m_server->baseUrl().port()));
        // Both requests leave in one write, so the second is on its way before the first has been
        // answered.
        socket.write("GET /big HTTP/1.1\r\nHost: fake\r\n\r\n"
                     "GET /late HTTP/1.1\r\nHost: fake\r\n\r\n");
        // Matches just when the late body directly follows the end of a head. A body sent ahead of
        // its head would never give this ending, and the wait would run out.
        QVERIFY(QTest::qWaitFor([&] { return received.endsWith("\r\n\r\nlate"); }, 10000));
        const qsizetype firstHead = received.indexOf("\r\n\r\n");
        QVERIFY(received.startsWith("HTTP/1.1 200 OK"));
        // The first body must be whole and unmixed, and the second head must begin at the very
        // next byte after it.
        QCOMPARE(received.mid(firstHead + 4, big.size()), big);
        QVERIFY(received.mid(firstHead + 4 + big.size()).startsWith("HTTP/1.1 200 OK"));
    }

    void secondaryLoopbackAddress()
    {
        FakeServer other;
        QVERIFY(other.listen(QHostAddress(u"127.0.0.2"_s)));
        // baseUrl has to name the address listened on, because rawGet and the clients take their
        // host from it.
        QCOMPARE(other.baseUrl().host(), u"127.0.0.2"_s);
        other.serve(u"/x"_s, FakeReply::ok("y"));
        QCOMPARE(rawGet(other, u"/x"_s, 300).body, "y");
    }

    // The shared link is what tests of a slow line stand on: its speed holds for every server
    // attached to it together, and the connections divide it evenly, as a bottleneck does.
    void sharedLinkDividesItsSpeedEvenly()
    {
        constexpr int bytesPerSecond = 4000;
        SharedLink link(bytesPerSecond);
        FakeServer other;
        QVERIFY(other.listen(QHostAddress(u"127.0.0.2"_s)));
        m_server->shareLink(&link);
        other.shareLink(&link);
        const QByteArray body(4000, 'b');
        m_server->serve(u"/a"_s, FakeReply::ok(body));
        // One of the three answers is chunked, so the even division is checked for both ways of
        // framing a body.
        m_server->serve(u"/b"_s, FakeReply::ok(body).chunked(100));
        other.serve(u"/c"_s, FakeReply::ok(body));
        QNetworkAccessManager manager;
        QElapsedTimer clock;
        clock.start();
        QList<QNetworkReply *> replies;
        for (const QUrl &url : {m_server->url(u"/a"_s), m_server->url(u"/b"_s), other.url(u"/c"_s)})
            replies.append(manager.get(QNetworkRequest(url)));
        // What the others had when the first was whole.
        QList<qint64> atFirstEnd;
        for (QNetworkReply *reply : std::as_const(replies)) {
            // The first reply to finish records the bytes of all three, itself included, and the
            // later ones find the list filled. Nothing is read before the end, so bytesAvailable
            // is everything received so far.
            connect(reply, &QNetworkReply::finished, this, [&] {
                if (!atFirstEnd.isEmpty())
                    return;
                for (QNetworkReply *each : std::as_const(replies))
                    atFirstEnd.append(each->bytesAvailable());
            });
        }
        QVERIFY(QTest::qWaitFor(
            [&] {
                return std::all_of(replies.cbegin(), replies.cend(),
                                   [](const QNetworkReply *reply) { return reply->isFinished(); });
            },
            30000));
        // Three bodies of 4000 bytes at 4000 bytes a second take 3000 ms, and 8/10 of that makes
        // the bound 2400 ms. Two servers each sending at full speed would be done sooner.
        QVERIFY2(clock.elapsed() >= 3 * body.size() * 1000 / bytesPerSecond * 8 / 10,
                 qPrintable(QString::number(clock.elapsed())));
        // With an even division all three end nearly together, so each must have 2800 of its 4000
        // bytes by then. Serving them one after another would leave the last with next to nothing.
        for (qint64 had : std::as_const(atFirstEnd))
            QVERIFY2(had >= body.size() * 7 / 10, qPrintable(QString::number(had)));
        for (QNetworkReply *reply : std::as_const(replies)) {
            QCOMPARE(reply->readAll(), body);
            delete reply;
        }
        // 12000 in all: the link counts the bytes of the bodies, not the heads or the chunk
        // framing of "/b".
        QCOMPARE(link.sentBytes(), 3 * body.size());
    }

    // A server that weighs its connections more gets that many shares of the link for one of
    // the others': the tests of uneven shares stand on it.
    void sharedLinkWeighsServers()
    {
        SharedLink link(5000);
        FakeServer light;
        QVERIFY(light.listen(QHostAddress(u"127.0.0.2"_s)));
        // Four shares against one split 5000 bytes a second into 4000 and 1000. The heavy body is
        // whole after about a second, when the light one has about 1000 of its 4000 bytes.
        m_server->shareLink(&link, 4);
        light.shareLink(&link);
        const QByteArray body(4000, 'w');
        m_server->serve(u"/heavy"_s, FakeReply::ok(body));
        light.serve(u"/light"_s, FakeReply::ok(body));
        QNetworkAccessManager manager;
        const std::unique_ptr<QNetworkReply> heavy(
            manager.get(QNetworkRequest(m_server->url(u"/heavy"_s))));
        const std::unique_ptr<QNetworkReply> lightReply(
            manager.get(QNetworkRequest(light.url(u"/light"_s))));
        // Stays -1 if the light reply ends first, which then fails the lower bound below.
        qint64 lightAtHeavysEnd = -1;
        connect(heavy.get(), &QNetworkReply::finished, this,
                [&] { lightAtHeavysEnd = lightReply->bytesAvailable(); });
        QVERIFY(QTest::qWaitFor([&] { return lightReply->isFinished(); }, 30000));
        // A quarter of what the heavy one had, give or take a tick.
        QVERIFY2(lightAtHeavysEnd >= body.size() * 15 / 100
                     && lightAtHeavysEnd <= body.size() * 40 / 100,
                 qPrintable(QString::number(lightAtHeavysEnd)));
        QCOMPARE(heavy->readAll(), body);
        QCOMPARE(lightReply->readAll(), body);
    }

    void fixtureFolderFillsInSizesAndHashes()
    {
        TestEnvironment environment;
        environment.writeFile(u"fixtures/lib/a.jar"_s, "jar bytes");
        environment.writeFile(u"fixtures/meta/v.json"_s,
                              "{\"url\":\"{{base}}/lib/a.jar\",\"size\":{{size:lib/a.jar}},"
                              "\"sha1\":\"{{sha1:lib/a.jar}}\"}");
        // The hash is that of v.json after its own placeholders are filled in, so index.json
        // depends on v.json, which in turn depends on a.jar.
        environment.writeFile(u"fixtures/index.json"_s, "{\"sha256\":\"{{sha256:meta/v.json}}\"}");
        environment.writeFile(u"outside.json"_s, "{}");
        ServiceFixtures fixtures(*m_server, environment.path(u"fixtures"_s));

        const QByteArray version = rawGet(*m_server, u"/meta/v.json"_s, 300).body;
        // Built at run time because the base holds the port the server listens on. "jar bytes" is
        // 9 bytes long.
        const QByteArray expected =
            "{\"url\":\"" + m_server->baseUrl().toString().toUtf8() + "/lib/a.jar\",\"size\":9,"
            + "\"sha1\":\""
            + QCryptographicHash::hash("jar bytes", QCryptographicHash::Sha1).toHex() + "\"}";
        QCOMPARE(version, expected);
        QCOMPARE(rawGet(*m_server, u"/index.json"_s, 300).body,
                 "{\"sha256\":\""
                     + QCryptographicHash::hash(expected, QCryptographicHash::Sha256).toHex()
                     + "\"}");
        QCOMPARE(rawGet(*m_server, u"/lib/a.jar"_s, 300).body, "jar bytes");
        // The file does exist one level up, so the 404 comes from its lying outside the folder and
        // not from its absence.
        QVERIFY(rawGet(*m_server, u"/../outside.json"_s, 300).head.startsWith("HTTP/1.1 404"));
    }

    // A document whose path is also a folder, and one named "json", are served filled in.
    void fixtureFolderServesFolderDocuments()
    {
        TestEnvironment environment;
        environment.writeFile(u"fixtures/list/1.0/index.json"_s, "[\"{{base}}\"]");
        environment.writeFile(u"fixtures/list/1.0/2.0/profile/json"_s, "{\"b\":\"{{base}}\"}");
        ServiceFixtures fixtures(*m_server, environment.path(u"fixtures"_s));

        const QByteArray base = m_server->baseUrl().toString().toUtf8();
        // "/list/1.0" is answered from the index.json inside that folder, while "/list" below has
        // no such file and gets 404.
        QCOMPARE(rawGet(*m_server, u"/list/1.0"_s, 300).body, "[\"" + base + "\"]");
        QCOMPARE(rawGet(*m_server, u"/list/1.0/2.0/profile/json"_s, 300).body,
                 "{\"b\":\"" + base + "\"}");
        QVERIFY(rawGet(*m_server, u"/list"_s, 300).head.startsWith("HTTP/1.1 404"));
    }

    // A built jar in the first layer must stand in for the placeholder below it, also in the
    // sizes a document of the lower layer states; nothing outside the layers is served.
    void fixtureLayersFirstWins()
    {
        TestEnvironment environment;
        // "built jar" has 9 bytes and "placeholder" 11, so the size in v.json tells which layer
        // was measured.
        environment.writeFile(u"built/lib/a.jar"_s, "built jar");
        environment.writeFile(u"fixtures/lib/a.jar"_s, "placeholder");
        environment.writeFile(u"fixtures/lib/b.jar"_s, "only below");
        environment.writeFile(u"fixtures/v.json"_s, "{\"size\":{{size:lib/a.jar}}}");
        environment.writeFile(u"secret.json"_s, "{}");
        ServiceFixtures fixtures(*m_server,
                                 {environment.path(u"built"_s), environment.path(u"fixtures"_s)});

        QCOMPARE(rawGet(*m_server, u"/lib/a.jar"_s, 300).body, "built jar");
        QCOMPARE(rawGet(*m_server, u"/lib/b.jar"_s, 300).body, "only below");
        QCOMPARE(rawGet(*m_server, u"/v.json"_s, 300).body, "{\"size\":9}");
        QVERIFY(rawGet(*m_server, u"/../secret.json"_s, 300).head.startsWith("HTTP/1.1 404"));

        QString error;
        // This form takes a base address in place of a server and writes files, so nothing has to
        // listen at that address.
        ServiceFixtures copy({environment.path(u"built"_s), environment.path(u"fixtures"_s)},
                             QUrl(u"http://127.0.0.1:9"_s));
        // The copy must follow the same order of layers as the served answers: the upper a.jar
        // wins, and b.jar, found just below, is still included.
        QVERIFY2(copy.writeStaticCopy(environment.path(u"static"_s), &error), qPrintable(error));
        QCOMPARE(InstanceFixtures::fileContent(environment.path(u"static/lib/a.jar"_s)),
                 "built jar");
        QCOMPARE(InstanceFixtures::fileContent(environment.path(u"static/lib/b.jar"_s)),
                 "only below");
        QCOMPARE(InstanceFixtures::fileContent(environment.path(u"static/v.json"_s)),
                 "{\"size\":9}");
    }

private:
    // Replaced by init() for each test, which destroys the server of the test before.
    std::unique_ptr<FakeServer> m_server;
};

// Runs with a QCoreApplication: the sockets and timers need an event loop, but no display.
QTEST_GUILESS_MAIN(FakeServerTest)
#include "tst_fakeserver.moc"
