// The fake browser stands in for the player's browser in sign-in tests: it must follow redirects
// on this machine only, and its awkward options must really reach the page a redirect lands on.
#include "FakeBrowser.h"
#include "FakeServer.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Uses two servers, one that redirects and one that is landed on, so the requests of each hop can
// be counted apart.
class FakeBrowserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row, so the recorded requests start empty
    // each time.
    void init()
    {
        m_first = std::make_unique<FakeServer>();
        m_landing = std::make_unique<FakeServer>();
        QVERIFY(m_first->listen());
        QVERIFY(m_landing->listen());
        QUrl landing = m_landing->url(u"/done?code=a"_s);
        // Names the machine instead of giving its address: the browser has to accept localhost as
        // loopback too. The query stays on the URL, and a test checks that it arrives.
        landing.setHost(u"localhost"_s);
        m_first->serve(u"/start"_s, FakeReply::redirect(landing.toString()));
        m_landing->serve(u"/done"_s, FakeReply::ok("landed", "text/html"));
    }

    // Each row lists the paths the landing server should see, in order. A split request line must
    // still count as one request, while the favicon option adds one before the page.
    void followsLoopbackRedirectsWithItsOptions_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("favicon");
        QTest::addColumn<QStringList>("landingPaths");
        QTest::newRow("plain") << false << false << QStringList{u"/done"_s};
        QTest::newRow("split request line") << true << false << QStringList{u"/done"_s};
        QTest::newRow("favicon first")
            << false << true << QStringList{u"/favicon.ico"_s, u"/done"_s};
    }

    void followsLoopbackRedirectsWithItsOptions()
    {
        QFETCH(bool, split);
        QFETCH(bool, favicon);
        QFETCH(QStringList, landingPaths);
        FakeBrowser browser({.splitRequestLine = split, .faviconFirst = favicon});
        // From here on QDesktopServices::openUrl hands its URLs to this browser, the way the
        // launcher opens a sign-in page.
        browser.install();
        // Made before the page is opened, so the signal cannot slip by unseen.
        QSignalSpy finished(&browser, &FakeBrowser::finished);
        QVERIFY(QDesktopServices::openUrl(m_first->url(u"/start"_s)));
        QVERIFY(finished.wait(10000));
        // Holds just the URL it was asked to open; the page reached by the redirect belongs to
        // pages.
        QCOMPARE(browser.opened(), QList<QUrl>{m_first->url(u"/start"_s)});
        QCOMPARE(browser.pages().last().status, 200);
        QCOMPARE(browser.pages().last().body, QByteArray("landed"));
        QStringList paths;
        for (const FakeRequest &request : m_landing->requests())
            paths.append(request.path);
        QCOMPARE(paths, landingPaths);
        QCOMPARE(m_landing->requests().last().query, u"code=a"_s);
        // The page itself is loaded once, however its request line was sent.
        QCOMPARE(m_first->requests().size(), 1);
    }

    // The strict peer drops the connection when a request grows too long and never writes a byte,
    // so the browser must finish with status 0 and an empty response rather than hang.
    void oversizedLineGetsNoAnswerFromAStrictPeer()
    {
        QTcpServer strict;
        QVERIFY(strict.listen(QHostAddress::LocalHost));
        connect(&strict, &QTcpServer::newConnection, this, [&strict] {
            QTcpSocket *peer = strict.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, peer, [peer] {
                // Nothing is read from the socket, so the count grows with each arrival until it
                // passes 16384.
                if (peer->bytesAvailable() > 16384)
                    peer->abort();
            });
        });
        m_first->serve(u"/strict"_s,
                       FakeReply::redirect(u"http://127.0.0.1:%1/"_s.arg(strict.serverPort())));
        FakeBrowser browser({.oversizedLine = true});
        QSignalSpy finished(&browser, &FakeBrowser::finished);
        // Opened directly: without install the desktop services are not involved.
        browser.open(m_first->url(u"/strict"_s));
        QVERIFY(finished.wait(20000));
        QCOMPARE(browser.pages().last().status, 0);
        QCOMPARE(browser.pages().last().response, QByteArray());
    }

    // A test must never reach a real service, even when a fake redirects there.
    void refusesToLeaveThisMachine()
    {
        m_first->serve(u"/away"_s, FakeReply::redirect(u"https://example.com/authorize"_s));
        FakeBrowser browser;
        QSignalSpy finished(&browser, &FakeBrowser::finished);
        browser.open(m_first->url(u"/away"_s));
        QVERIFY(finished.wait(10000));
        // The refused address still gets a page of its own, after the one that redirected, and
        // carries the error instead of an answer.
        QCOMPARE(browser.pages().size(), 2);
        QCOMPARE(browser.pages().last().url, QUrl(u"https://example.com/authorize"_s));
        QVERIFY(browser.pages().last().error.contains(u"loopback"_s));
    }

    // The first browser's handler must be gone with it, so that the second can install its own and
    // receives the URL.
    void uninstallsOnDestruction()
    {
        {
            FakeBrowser browser;
            browser.install();
        }
        FakeBrowser other;
        other.install();
        QVERIFY(QDesktopServices::openUrl(m_first->url(u"/start"_s)));
        QCOMPARE(other.opened().size(), 1);
    }

private:
    std::unique_ptr<FakeServer> m_first;
    std::unique_ptr<FakeServer> m_landing;
};

QTEST_GUILESS_MAIN(FakeBrowserTest)
#include "tst_fakebrowser.moc"
