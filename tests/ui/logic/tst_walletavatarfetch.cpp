// The web-account card's avatar: it identifies itself as the card does, decodes the picture at
// the start of even an endless answer, and ends in one null image whenever there is no picture.
#include "FakeServer.h"
#include "ImageBytes.h"
#include "ui/logic/WalletAvatarFetch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(FakeReply)

namespace {

QByteArray pngOf(QColor colour)
{
    return plainPng(QSize(16, 16), colour);
}

// Collects the one result of a download.
struct Result {
    int calls = 0;
    QImage image;
};

} // namespace

class WalletAvatarFetchTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void decodesAndIdentifiesItself();
    void failures_data();
    void failures();
    void stopsReadingAtTheCap();
    void nothingAfterTheContextIsGone();

private:
    void fetch(const QString &path, QObject *context, Result &result);

    std::unique_ptr<FakeServer> m_server;
    QNetworkAccessManager m_manager;
};

void WalletAvatarFetchTest::init()
{
    m_server = std::make_unique<FakeServer>();
    QVERIFY(m_server->listen());
}

void WalletAvatarFetchTest::fetch(const QString &path, QObject *context, Result &result)
{
    fetchWalletAvatar(&m_manager, m_server->url(path), context, [&result](const QImage &image) {
        ++result.calls;
        result.image = image;
    });
}

void WalletAvatarFetchTest::decodesAndIdentifiesItself()
{
    m_server->serve(u"/a.png"_s, FakeReply::ok(pngOf(Qt::red), "image/png"));
    Result result;
    fetch(u"/a.png"_s, this, result);
    QTRY_COMPARE_WITH_TIMEOUT(result.calls, 1, 10000);
    QCOMPARE(result.image.pixelColor(8, 8), QColor(Qt::red));
    QCOMPARE(m_server->requests(u"/a.png"_s).value(0).header("User-Agent"),
             QByteArray("HalvoranLauncher/1"));
}

// Every failing answer ends in exactly one null image, so the letter avatar stays. Stalled and
// cut transfers are the picture GET's own table.
void WalletAvatarFetchTest::failures_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::newRow("not found") << FakeReply::withStatus(404, pngOf(Qt::red));
    QTest::newRow("no picture") << FakeReply::ok("<html>not an image</html>");
    QTest::newRow("cut short") << FakeReply::ok(pngOf(Qt::red)).truncatedAt(20);
}

void WalletAvatarFetchTest::failures()
{
    QFETCH(FakeReply, reply);
    m_server->serve(u"/a.png"_s, reply);
    Result result;
    fetch(u"/a.png"_s, this, result);
    QTRY_COMPARE_WITH_TIMEOUT(result.calls, 1, 10000);
    // Bytes are decoded on the pool: once it is idle and its reports are in, no second call came.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(result.calls, 1);
    QVERIFY(result.image.isNull());
}

// A huge answer must not be held whole: the body here never ends, so only a download that stops
// at the 2 MiB cap reports before the time-out, with the picture at its start.
void WalletAvatarFetchTest::stopsReadingAtTheCap()
{
    const qint64 cap = 2 * 1024 * 1024;
    QByteArray body = pngOf(Qt::blue);
    body.append(QByteArray(4 * cap, 'x'));
    m_server->serve(u"/huge.png"_s, FakeReply::ok(body, "image/png").stalledAt(3 * cap));
    Result result;
    fetch(u"/huge.png"_s, this, result);
    QTRY_COMPARE_WITH_TIMEOUT(result.calls, 1, 60000);
    QCOMPARE(result.image.pixelColor(8, 8), QColor(Qt::blue));
}

void WalletAvatarFetchTest::nothingAfterTheContextIsGone()
{
    m_server->serve(u"/slow.png"_s, FakeReply::ok(pngOf(Qt::red)).withDelay(200));
    Result result;
    auto context = std::make_unique<QObject>();
    QSignalSpy ended(&m_manager, &QNetworkAccessManager::finished);
    fetch(u"/slow.png"_s, context.get(), result);
    context.reset();
    // The transfer ends with its context (or at the latest when the answer is in), and the
    // manager reports that in the same turn as the download would.
    QVERIFY(!ended.isEmpty() || ended.wait(10000));
    QCOMPARE(result.calls, 0);
}

QTEST_GUILESS_MAIN(WalletAvatarFetchTest)
#include "tst_walletavatarfetch.moc"
