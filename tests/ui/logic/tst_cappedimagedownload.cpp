#include "FakeServer.h"
#include "ui/logic/CappedImageDownload.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QByteArray pngOf(QColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Collects the one result of a download.
struct Result {
    int calls = 0;
    QImage image;
};

} // namespace

class CappedImageDownloadTest : public QObject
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
    void fetch(const QString &path, QObject *context, Result &result,
               const CappedImageLimits &limits = {});

    std::unique_ptr<FakeServer> m_server;
    QNetworkAccessManager m_manager;
};

void CappedImageDownloadTest::init()
{
    m_server = std::make_unique<FakeServer>();
    QVERIFY(m_server->listen());
}

void CappedImageDownloadTest::fetch(const QString &path, QObject *context, Result &result,
                                    const CappedImageLimits &limits)
{
    downloadCappedImage(
        m_manager, m_server->url(path), context,
        [&result](const QImage &image) {
            ++result.calls;
            result.image = image;
        },
        limits);
}

void CappedImageDownloadTest::decodesAndIdentifiesItself()
{
    m_server->serve(u"/a.png"_s, FakeReply::ok(pngOf(Qt::red), "image/png"));
    Result result;
    fetch(u"/a.png"_s, this, result);
    QTRY_COMPARE_WITH_TIMEOUT(result.calls, 1, 10000);
    QCOMPARE(result.image.pixelColor(8, 8), QColor(Qt::red));
    QCOMPARE(m_server->requests(u"/a.png"_s).value(0).header("User-Agent"),
             QByteArray("HalvoranLauncher/1"));
}

// Every failing answer ends in exactly one null image, so the letter avatar stays.
void CappedImageDownloadTest::failures_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::newRow("not found") << FakeReply::withStatus(404, pngOf(Qt::red));
    QTest::newRow("no picture") << FakeReply::ok("<html>not an image</html>");
    QTest::newRow("cut short") << FakeReply::ok(pngOf(Qt::red)).truncatedAt(20);
    QTest::newRow("silent server") << FakeReply::neverAnswer();
    QTest::newRow("stalls mid-body") << FakeReply::ok(pngOf(Qt::red)).stalledAt(20);
}

void CappedImageDownloadTest::failures()
{
    QFETCH(FakeReply, reply);
    m_server->serve(u"/a.png"_s, reply);
    Result result;
    QSignalSpy ended(&m_manager, &QNetworkAccessManager::finished);
    fetch(u"/a.png"_s, this, result, {2 * 1024 * 1024, 500ms});
    QVERIFY(ended.wait(10000));
    QCOMPARE(result.calls, 1);
    QVERIFY(result.image.isNull());
}

// A huge answer must not be held whole: the body here never ends, so only a download that stops
// at the cap reports before the long time-out, with the picture at its start.
void CappedImageDownloadTest::stopsReadingAtTheCap()
{
    const qint64 cap = 2 * 1024 * 1024;
    QByteArray body = pngOf(Qt::blue);
    body.append(QByteArray(4 * cap, 'x'));
    m_server->serve(u"/huge.png"_s, FakeReply::ok(body, "image/png").stalledAt(3 * cap));
    Result result;
    QElapsedTimer clock;
    clock.start();
    fetch(u"/huge.png"_s, this, result, {cap, 120s});
    QTRY_COMPARE_WITH_TIMEOUT(result.calls, 1, 60000);
    QVERIFY(clock.elapsed() < 60000);
    QCOMPARE(result.image.pixelColor(8, 8), QColor(Qt::blue));
}

void CappedImageDownloadTest::nothingAfterTheContextIsGone()
{
    m_server->serve(u"/slow.png"_s, FakeReply::ok(pngOf(Qt::red)).withDelay(200));
    Result result;
    auto context = std::make_unique<QObject>();
    QSignalSpy ended(&m_manager, &QNetworkAccessManager::finished);
    fetch(u"/slow.png"_s, context.get(), result);
    context.reset();
    // The manager reports the end of the transfer in the same turn as the download would.
    QVERIFY(ended.wait(10000));
    QCOMPARE(result.calls, 0);
}

QTEST_GUILESS_MAIN(CappedImageDownloadTest)
#include "tst_cappedimagedownload.moc"
