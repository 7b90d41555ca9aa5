/*
 * Drives a HomeWindow's httpGet and loadImage against a local FakeServer and checks both ends:
 * what the callbacks receive and which requests the server recorded. Replies arrive through the
 * event loop, so the tests wait with QTRY macros before they look at the results. Retries are also
 * read back from the window's console document. Each test builds its own fixture and window, while
 * the server comes from init.
 */
#include "FakeServer.h"
#include "ImageBytes.h"
#include "WindowFixture.h"
#include "ui/logic/WindowRequests.h"
#include "ui/window/HomeWindow.h"

#include <QImage>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// What a httpGet callback leaves behind. The count tells "not answered yet" from "answered with a
// failure", since ok is false in both cases.
struct Answer {
    int calls = 0;
    bool ok = false;
    QByteArray body;
};

int retryLineCount(HomeWindow &window)
{
    return int(consoleLines(window.console().document()).filter(u"retrying… "_s).size());
}

} // namespace

class WindowHttpTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void serverErrorsAreRetriedWithNotices();
    void clientErrorIsDeliveredAtOnce();
    void sharedImageDownloadIsScaled_data();
    void sharedImageDownloadIsScaled();
    void failedImageIsFetchedAgain();
    void outsidePicturesAreRefused_data();
    void outsidePicturesAreRefused();
    void userAgentIsTheWindowsOwn();

private:
    // Replaced before every test function and data row, so request counts start from nothing each
    // time.
    std::unique_ptr<FakeServer> m_server;
};

// Qt Test runs this before each test, and a failed check here keeps that test from running.
void WindowHttpTest::init()
{
    m_server = std::make_unique<FakeServer>();
    QVERIFY(m_server->listen());
}

void WindowHttpTest::serverErrorsAreRetriedWithNotices()
{
    // Declared before the window, so it is in place when the window is built and outlives it.
    WindowFixture fixture;
    HomeWindow window;
    const FakeReply unavailable = FakeReply::withStatus(503, "busy");
    // Four failures and then a success use up all five attempts: one more 503 would leave no
    // attempt to succeed.
    m_server->script(u"/v/list one.json"_s,
                     {unavailable, unavailable, unavailable, unavailable, FakeReply::ok("done")});
    Answer answer;
    window.httpGet(m_server->url(u"/v/list one.json"_s),
                   [&answer](bool ok, const QByteArray &body) {
                       ++answer.calls;
                       answer.ok = ok;
                       answer.body = body;
                   });
    // The pauses alone add up to 7.5 seconds (0.5 + 1 + 2 + 4), more than the default QTRY timeout
    // of five.
    QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, 30000);
    QVERIFY(answer.ok);
    QCOMPARE(answer.body, "done");
    const QList<FakeRequest> requests = m_server->requests(u"/v/list one.json"_s);
    QCOMPARE(requests.size(), 5);
    // The pause doubles after each failure. Only a lower bound is checked, less 50 ms for timer
    // jitter, so the first gap must be at least 450 ms and a slow machine cannot fail the test.
    const QList<int> minimumGaps = {500, 1000, 2000, 4000};
    for (int i = 0; i < minimumGaps.size(); ++i)
        QVERIFY(requests.at(i + 1).timeMs - requests.at(i).timeMs >= minimumGaps.at(i) - 50);
    const QStringList notices = consoleLines(window.console().document()).filter(u"retrying… "_s);
    QCOMPARE(notices.size(), 4);
    // The first notice announces the second attempt, so i = 0 reads 2/5 and i = 3 reads 5/5. The
    // name in it is the last part of the path, with its space unescaped.
    for (int i = 0; i < notices.size(); ++i)
        QVERIFY2(notices.at(i).endsWith(
                     u"retrying… list one.json (attempt %1/5): HTTP 503"_s.arg(i + 2)),
                 qPrintable(notices.at(i)));
}

void WindowHttpTest::clientErrorIsDeliveredAtOnce()
{
    WindowFixture fixture;
    HomeWindow window;
    m_server->serve(u"/missing"_s, FakeReply::withStatus(404, "no such thing"));
    Answer answer;
    window.httpGet(m_server->url(u"/missing"_s), [&answer](bool ok, const QByteArray &body) {
        ++answer.calls;
        answer.ok = ok;
        answer.body = body;
    });
    QCOMPARE(answer.calls, 0); // never from inside the call
    QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, 10000);
    // A failure still hands over the body the server sent with it.
    QVERIFY(!answer.ok);
    QCOMPARE(answer.body, "no such thing");
    QCOMPARE(m_server->requests(u"/missing"_s).size(), 1);
    QCOMPARE(retryLineCount(window), 0);
}

void WindowHttpTest::sharedImageDownloadIsScaled_data()
{
    // The longer side becomes 128: 512x256 is divided by four to 128x64, and 64x64 is doubled.
    QTest::addColumn<QSize>("served");
    QTest::addColumn<QSize>("delivered");
    QTest::newRow("scaled down, aspect kept") << QSize(512, 256) << QSize(128, 64);
    QTest::newRow("scaled up") << QSize(64, 64) << QSize(128, 128);
}

void WindowHttpTest::sharedImageDownloadIsScaled()
{
    QFETCH(QSize, served);
    QFETCH(QSize, delivered);
    // Pictures from a loopback address are fetched only below the services base.
    WindowFixture fixture({.servicesBase = m_server->baseUrl().toString()});
    HomeWindow window;
    m_server->serve(u"/icon.png"_s, FakeReply::ok(plainPng(served, Qt::red), "image/png"));
    const QString url = m_server->url(u"/icon.png"_s).toString();
    QList<QImage> images;
    window.loadImage(url, [&images](const QImage &image) { images.append(image); });
    // Asked before the event loop has run, so it shares the first call's download: two answers,
    // one request.
    window.loadImage(url, [&images](const QImage &image) { images.append(image); });
    // An empty address gets no answer at all, which is why two images are expected and not three.
    window.loadImage(QString(), [&images](const QImage &image) { images.append(image); });
    QTRY_COMPARE_WITH_TIMEOUT(images.size(), 2, 10000);
    QCOMPARE(images.at(0).size(), delivered);
    QCOMPARE(images.at(1), images.at(0));
    QCOMPARE(m_server->requests(u"/icon.png"_s).size(), 1);

    // Answered from the cache, inside the call.
    window.loadImage(url, [&images](const QImage &image) { images.append(image); });
    QCOMPARE(images.size(), 3);
    QCOMPARE(m_server->requests(u"/icon.png"_s).size(), 1);
}

// A passing failure must not blank an avatar until the launcher restarts.
void WindowHttpTest::failedImageIsFetchedAgain()
{
    // Pictures from a loopback address are fetched only below the services base.
    WindowFixture fixture({.servicesBase = m_server->baseUrl().toString()});
    HomeWindow window;
    // The scripted reply is used up first, then the served picture answers. A 404 is not retried,
    // so the two requests counted at the end are one for each loadImage call.
    m_server->script(u"/face.png"_s, {FakeReply::withStatus(404, "gone for now")});
    m_server->serve(u"/face.png"_s, FakeReply::ok(plainPng(QSize(8, 8), Qt::red), "image/png"));
    const QString url = m_server->url(u"/face.png"_s).toString();
    QList<QImage> images;
    window.loadImage(url, [&images](const QImage &image) { images.append(image); });
    QTRY_COMPARE_WITH_TIMEOUT(images.size(), 1, 10000);
    // A failure is reported as a null image, not by silence.
    QVERIFY(images.at(0).isNull());
    window.loadImage(url, [&images](const QImage &image) { images.append(image); });
    QTRY_COMPARE_WITH_TIMEOUT(images.size(), 2, 10000);
    QCOMPARE(images.at(1).size(), QSize(128, 128));
    QCOMPARE(m_server->requests(u"/face.png"_s).size(), 2);
}

// Picture addresses come from web services: one that points into the player's own network is
// never asked for, and a body past the cap is not decoded.
void WindowHttpTest::outsidePicturesAreRefused_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("servedBytes");
    // How often the server may be asked: 0 when the address is refused beforehand, 1 when the body
    // is fetched and then dropped.
    QTest::addColumn<int>("requests");
    QTest::newRow("loopback outside the services base") << u"localhost"_s << 1000 << 0;
    QTest::newRow("past the size cap") << u"127.0.0.1"_s << 5 * 1024 * 1024 << 1;
}

void WindowHttpTest::outsidePicturesAreRefused()
{
    QFETCH(QString, host);
    QFETCH(int, servedBytes);
    QFETCH(int, requests);
    WindowFixture fixture({.servicesBase = m_server->baseUrl().toString()});
    HomeWindow window;
    // A valid picture with zero bytes after its end, which PNG readers ignore. The null image in
    // the size row therefore comes from the length, not from broken data.
    QByteArray body = plainPng(QSize(8, 8), Qt::red);
    body.append(QByteArray(servedBytes, '\0'));
    m_server->serve(u"/big.png"_s, FakeReply::ok(body, "image/png"));
    QUrl url = m_server->url(u"/big.png"_s);
    // Only the host changes; port and path still point at the same server, so a request that
    // slipped through would be counted.
    url.setHost(host);
    QList<QImage> images;
    window.loadImage(url.toString(), [&images](const QImage &image) { images.append(image); });
    QTRY_COMPARE_WITH_TIMEOUT(images.size(), 1, 10000);
    QVERIFY(images.first().isNull());
    QCOMPARE(m_server->requests(u"/big.png"_s).size(), requests);
}

void WindowHttpTest::userAgentIsTheWindowsOwn()
{
    WindowFixture fixture;
    HomeWindow window;
    m_server->serve(u"/ua"_s, FakeReply::ok("x"));
    int calls = 0;
    window.httpGet(m_server->url(u"/ua"_s), [&calls](bool, const QByteArray &) { ++calls; });
    // Waiting for the answer ensures a request was recorded before first() is called on the list.
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
    const QByteArray seen = m_server->requests(u"/ua"_s).first().header("user-agent");
    // The literal pins the exact text sent; the second comparison ties it to windowUserAgent, so
    // the two cannot drift apart.
    QCOMPARE(seen, "halvoranclient/HalvoranLauncher/Build1-323 (quennith.net)");
    QCOMPARE(seen, windowUserAgent().toUtf8());
}

QTEST_MAIN(WindowHttpTest)
#include "tst_windowhttp.moc"
