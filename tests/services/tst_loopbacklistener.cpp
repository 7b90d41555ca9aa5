// The loopback listener is where a browser hands back a sign-in: it must answer each peer once,
// whatever pieces its request line comes in, and shed peers that flood or hang.
#include "RawHttpClient.h"
#include "services/LoopbackListener.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Drives a LoopbackListener over real loopback sockets and checks what comes back and what its
// handler was given. init() builds a fresh listener for each test, with a handler that records
// each request in m_requests and returns a fixed answer. The table test sends the pieces of a
// request through rawHttpExchange() and compares both the bytes received and the recorded request.
// The other tests replace the handler or the listener to look at the exact response, the
// connection timeout and closing. Listener and test share one thread, so the listener works only
// while something in the test runs the event loop.
class LoopbackListenerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_listener = std::make_unique<LoopbackListener>(3s);
        m_requests.clear();
        // The handler must be in place before a peer connects. It captures this, so the records
        // outlive the request they came from.
        m_listener->setHandler([this](const LoopbackRequest &request) {
            m_requests.append(request);
            return LoopbackResponse{"200 OK", "text/plain", "hi"};
        });
        QVERIFY(m_listener->listen());
    }

    void requests_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        // When false, the peer is dropped: no byte comes back and the handler is not run, so the
        // columns after it stay empty.
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        // The query is expected still percent-encoded: %2B stays %2B here, and decoding is left to
        // whoever reads the request.
        QTest::addColumn<QString>("query");
        const QByteArray headers = "Host: localhost\r\nAccept: */*\r\n\r\n";
        QTest::newRow("whole request")
            << QList<QByteArray>{"GET /?code=a%2Bb&state=s HTTP/1.1\r\n" + headers} << true
            << QByteArray("GET") << QByteArray("/") << u"code=a%2Bb&state=s"_s;
        QTest::newRow("request line in two writes")
            << QList<QByteArray>{"GET /?co", "de=x HTTP/1.1\r\n" + headers} << true
            << QByteArray("GET") << QByteArray("/") << u"code=x"_s;
        // The line end itself is cut in two. A search for CR LF inside each piece alone would miss
        // it.
        QTest::newRow("line end split between writes")
            << QList<QByteArray>{"GET /cb HTTP/1.1\r", "\n" + headers} << true << QByteArray("GET")
            << QByteArray("/cb") << QString();
        QTest::newRow("two requests in one write answered once")
            << QList<QByteArray>{"GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n"} << true
            << QByteArray("GET") << QByteArray("/a") << QString();
        // A line without a path still counts as a request: the handler gets the method with an
        // empty path and query.
        QTest::newRow("method only") << QList<QByteArray>{"GET\r\n"} << true << QByteArray("GET")
                                     << QByteArray() << QString();
        // "GET /" takes 5 bytes and the line end 2, so maxRequestBytes - 7 letters make a line of
        // exactly maxRequestBytes, which must still be accepted.
        QTest::newRow("line end at exactly the cap")
            << QList<QByteArray>{"GET /" + QByteArray(LoopbackListener::maxRequestBytes - 7, 'a')
                                 + "\r\n"}
            << true << QByteArray("GET")
            << "/" + QByteArray(LoopbackListener::maxRequestBytes - 7, 'a') << QString();
        QTest::newRow("16 KiB without a line end")
            << QList<QByteArray>{QByteArray(LoopbackListener::maxRequestBytes + 1, 'a')} << false
            << QByteArray() << QByteArray() << QString();
        // The cap counts the sum of the writes: 10000 + 10000 + 2 = 20002 bytes. The line end does
        // arrive, but too late to earn an answer.
        QTest::newRow("cap passed over several writes")
            << QList<QByteArray>{QByteArray(10000, 'a'), QByteArray(10000, 'b') + "\r\n"} << false
            << QByteArray() << QByteArray() << QString();
    }

    void requests()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(bool, answered);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QString, query);
        const QByteArray received = rawHttpExchange(m_listener->port(), pieces);
        if (!answered) {
            QCOMPARE(received, QByteArray());
            QVERIFY(m_requests.isEmpty());
            return;
        }
        QVERIFY2(received.startsWith("HTTP/1.1 200 OK\r\n"), received.constData());
        // Exactly one record, also where a single write carried two requests.
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].method, method);
        QCOMPARE(m_requests[0].path, path);
        QCOMPARE(m_requests[0].query, query);
    }

    // Browsers and the sign-in rely on these exact bytes: the four headers in this order.
    void responseBytes()
    {
        // Replaces the handler of init() while the listener is already listening. The body
        // "<p>no</p>" has 3 + 2 + 4 = 9 bytes, hence the Content-Length below.
        m_listener->setHandler([](const LoopbackRequest &) {
            return LoopbackResponse{"400 Bad Request", "text/html", "<p>no</p>"};
        });
        QCOMPARE(rawHttpExchange(m_listener->port(), {"GET / HTTP/1.1\r\n\r\n"}),
                 QByteArray("HTTP/1.1 400 Bad Request\r\nContent-Type: text/html\r\n"
                            "Cache-Control: no-store\r\nConnection: close\r\n"
                            "Content-Length: 9\r\n\r\n<p>no</p>"));
    }

    // A peer that never finishes its line must not hold the listener's resources for ever.
    void silentPeerIsDroppedAfterTheConnectionTimeout()
    {
        // Takes the place of the 3 s listener from init(), so that the drop comes quickly.
        m_listener = std::make_unique<LoopbackListener>(200ms);
        QVERIFY(m_listener->listen());
        QTcpSocket socket;
        QSignalSpy closed(&socket, &QTcpSocket::disconnected);
        socket.connectToHost(QHostAddress::LocalHost, m_listener->port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("GET /?code=");
        // Waiting here runs the event loop, which the listener's timer needs as well. The 5 s are
        // only an upper limit.
        QVERIFY(closed.wait(5000));
        QCOMPARE(socket.readAll(), QByteArray());
    }

    void closeStopsListening()
    {
        // Read beforehand, because the listener no longer exists when the port is tried again.
        const quint16 port = m_listener->port();
        // close() ends with the listener deleting itself, so the unique_ptr has to give up
        // ownership first or the object would be deleted twice. The QPointer turns null when the
        // object is gone.
        QPointer<LoopbackListener> listener(m_listener.release());
        listener->close();
        QTRY_VERIFY(listener.isNull());
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!socket.waitForConnected(2000));
    }

private:
    std::unique_ptr<LoopbackListener> m_listener;
    // Filled by the handler from init() and emptied before each test.
    QList<LoopbackRequest> m_requests;
};

QTEST_GUILESS_MAIN(LoopbackListenerTest)
#include "tst_loopbacklistener.moc"
