/*
 * Starts a fake services process, builds a HomeWindow on the address it reports and lets the
 * window do its start-up requests plus one image load. The URL of each reply that finishes is
 * collected, then compared with the request log the process printed. The process must be up before
 * the window is built, because its address goes into the fixture, and its log is read once it has
 * ended.
 */
#include "FakeServicesLaunch.h"
#include "WindowFixture.h"
#include "mods/HalvoranModSync.h"
#include "ui/window/HomeWindow.h"

#include <QDir>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Catches an address that is not routed through the services base: with the base set, every
// request of the window and its services must arrive at the fake services on this machine.
class WindowServicesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyStartUpRequestArrivesAtTheFakes();
};

void WindowServicesTest::everyStartUpRequestArrivesAtTheFakes()
{
    TestEnvironment fixtures;
    QVERIFY(QDir().mkpath(fixtures.path(u"fixtures"_s)));
    QProcess services;
    const QString base =
        startFakeServices(services, QStringLiteral(FAKE_SERVICES_PATH),
                          {u"--root"_s, fixtures.path(u"fixtures"_s), u"--seconds"_s, u"120"_s});
    QVERIFY2(base.startsWith("http://127.0.0.1:"_L1), qPrintable(base));

    WindowFixture fixture({.servicesBase = base, .mock = false});
    HomeWindow window;
    QList<QUrl> sent;
    // Replies finish from the event loop, so requests begun in the window's constructor and still
    // under way are recorded too.
    connect(&window.network(), &QNetworkAccessManager::finished, &window,
            [&sent](QNetworkReply *reply) { sent.append(reply->url()); });
    QSignalSpy modSetChecked(&window.modSync(), &HalvoranModSync::finished);
    QVERIFY(modSetChecked.wait(60000));

    int imageCalls = 0;
    window.loadImage(base + u"/icons/a.png"_s, [&imageCalls](const QImage &) { ++imageCalls; });
    QTRY_COMPARE_WITH_TIMEOUT(imageCalls, 1, 30000);

    QVERIFY(!sent.isEmpty());
    services.terminate();
    QVERIFY(services.waitForFinished(10000));
    const QString log = QString::fromUtf8(services.readAllStandardOutput());
    for (const QUrl &url : std::as_const(sent)) {
        // The slash ends the port: without it, a base on port 4000 would also accept an address on
        // port 40001.
        QVERIFY2(url.toString().startsWith(base + u'/'), qPrintable(url.toString()));
        QVERIFY2(log.contains(u"REQUEST GET "_s + url.path()), qPrintable(url.toString()));
    }
}

QTEST_MAIN(WindowServicesTest)
#include "tst_windowservices.moc"
