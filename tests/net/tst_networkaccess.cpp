/*
 * Checks that while HALVORAN_SERVICES_BASE points at this machine, requests to hosts elsewhere are
 * refused and loopback ones still arrive. A table puts URLs straight to NetworkAccess::refuses
 * without sending anything; the other two tests send a real GET and wait for its reply to finish.
 * Each test sets the variable through its own TestEnvironment before it asks or sends.
 */
#include "FakeServer.h"
#include "TestEnvironment.h"
#include "net/NetworkAccess.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class NetworkAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void refusesHostsOffThisMachineWhileRedirected_data();
    void refusesHostsOffThisMachineWhileRedirected();
    void refusedRequestFailsWithoutLeaving();
    void loopbackRequestGoesThrough();
};

void NetworkAccessTest::refusesHostsOffThisMachineWhileRedirected_data()
{
    QTest::addColumn<QByteArray>("base"); // empty: not redirected
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("refused");
    const QByteArray fake = "http://127.0.0.1:9";
    QTest::newRow("web host") << fake << u"https://example.com/a"_s << true;
    QTest::newRow("address") << fake << u"http://192.0.2.7/a"_s << true;
    QTest::newRow("loopback name") << fake << u"http://localhost:8/a"_s << false;
    // Differs from the base in both address and port: being loopback is what counts, not matching
    // the base.
    QTest::newRow("loopback address") << fake << u"http://127.0.0.2:8/a"_s << false;
    QTest::newRow("loopback v6") << fake << u"http://[::1]:8/a"_s << false;
    QTest::newRow("local file") << fake << u"file:///tmp/a"_s << false;
    QTest::newRow("not redirected") << QByteArray() << u"https://example.com/a"_s << false;
    QTest::newRow("a base off this machine is no redirect")
        << QByteArray("https://example.com") << u"https://example.com/a"_s << false;
}

void NetworkAccessTest::refusesHostsOffThisMachineWhileRedirected()
{
    QFETCH(QByteArray, base);
    QFETCH(QString, url);
    TestEnvironment environment;
    // Unset explicitly, since a value inherited from the shell would turn this row into a
    // redirected one.
    if (base.isEmpty())
        environment.unset("HALVORAN_SERVICES_BASE");
    else
        environment.set("HALVORAN_SERVICES_BASE", base);
    QTEST(NetworkAccess::refuses(QUrl(url)), "refused");
}

void NetworkAccessTest::refusedRequestFailsWithoutLeaving()
{
    TestEnvironment environment;
    environment.set("HALVORAN_SERVICES_BASE", "http://127.0.0.1:9");
    NetworkAccess network;
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(u"http://192.0.2.7/secret"_s)));
    // Attached after get() returns, so the refusal has to finish the reply later, from the event
    // loop; a signal sent inside get() would be missed and the wait would time out.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(5000));
    // An address literal needs no name lookup, so this error tells a refusal from a connection
    // that was tried and failed.
    QCOMPARE(reply->error(), QNetworkReply::HostNotFoundError);
    QVERIFY(reply->errorString().contains("192.0.2.7"_L1));
    QVERIFY(reply->readAll().isEmpty());
    delete reply;
}

void NetworkAccessTest::loopbackRequestGoesThrough()
{
    TestEnvironment environment;
    FakeServer server;
    QVERIFY(server.listen());
    // Switches the refusal on, so the request passes for its loopback host and not for want of a
    // redirect.
    environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toString().toUtf8());
    server.serve(u"/here"_s, FakeReply::ok("fine"));
    NetworkAccess network;
    QNetworkReply *reply = network.get(QNetworkRequest(server.url(u"/here"_s)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), "fine");
    delete reply;
}

QTEST_GUILESS_MAIN(NetworkAccessTest)
#include "tst_networkaccess.moc"
