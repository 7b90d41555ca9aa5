// Pictures are held to their limits before anything is decoded, and the background decoding
// reports on its context's thread or not at all.
#include "ImageBytes.h"
#include "TestEnvironment.h"
#include "services/PictureDecoding.h"

#include <QCoreApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Small limits keep the pictures cheap to make, and the rows can sit right on the edge: 256 pixels
// a side pass and 257 do not, while the byte cap is 64 * 1024 = 65,536.
constexpr PictureLimits testLimits{.maxBytes = 64 * 1024, .maxSide = 256};

} // namespace

// Runs one table of pictures through decodePicture() and readPictureFile(), so that bytes in
// memory and bytes in a file get the same verdict. The background tests then pass a callback and a
// context object to decodePictureInBackground(): one lets the event loop deliver the report, the
// other destroys the context first and checks that nothing arrives.
class PictureDecodingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void heldToTheLimits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size"); // invalid: refused (a null image)
        const QByteArray fits = plainPng({256, 40}, Qt::red);
        QTest::newRow("fits") << fits << QByteArray() << QSize(256, 40);
        QTest::newRow("fits, format named") << fits << QByteArray("PNG") << QSize(256, 40);
        QTest::newRow("one pixel too wide") << plainPng({257, 1}, Qt::red) << QByteArray()
                                            << QSize();
        QTest::newRow("one pixel too tall") << plainPng({1, 257}, Qt::red) << QByteArray()
                                            << QSize();
        // Decoded at four bytes a pixel this would take 5600 * 5600 * 4 = 125,440,000 bytes, so a
        // cap on the encoded bytes alone is not enough; the side limit has to refuse it.
        QTest::newRow("5600 x 5600 in a small file")
            << hugePlainPng({5600, 5600}, Qt::red) << QByteArray() << QSize();
        // Noise does not compress: 40,000 pixels need far more than 64 KiB.
        QImage noise(200, 200, QImage::Format_RGB32);
        // The fixed seed gives the same noise, and so the same encoded size, on every run.
        QRandomGenerator random(36);
        // Three random bytes a pixel make 120,000 bytes of noise, and the OR sets the fourth byte
        // to full. At 200 x 200 the sides stay under 256, which leaves the byte count as the
        // reason to refuse.
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, random.generate() | 0xff000000u);
        const QByteArray large = encodedImage(noise);
        // Guards the premise of the next row: had the noise shrunk to the limit or below, the row
        // would no longer test the byte cap.
        QVERIFY(large.size() > testLimits.maxBytes);
        QTest::newRow("more bytes than allowed") << large << QByteArray() << QSize();
        QTest::newRow("no picture") << QByteArray("not a picture") << QByteArray() << QSize();
        // Small enough for both limits, so the mismatch between the JPEG bytes and the named PNG
        // has to cause the refusal. The pixels are never set because their values do not matter.
        QTest::newRow("other format than named")
            << encodedImage(QImage(8, 8, QImage::Format_RGB32), "JPEG") << QByteArray("PNG")
            << QSize();
    }

    void heldToTheLimits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        // A null image reports 0 x 0, while the table's QSize() is -1 x -1, so an invalid size is
        // translated before it is compared.
        const QSize expected = size.isValid() ? size : QImage().size();
        QCOMPARE(decodePicture(bytes, testLimits, format).size(), expected);
        TestEnvironment environment;
        // The name has no suffix, so it gives no hint of the format.
        const QString file = environment.writeFile(u"picture"_s, bytes);
        QCOMPARE(readPictureFile(file, testLimits, format).size(), expected);
    }

    void missingFileIsNoPicture()
    {
        TestEnvironment environment;
        QVERIFY(readPictureFile(environment.path(u"missing.png"_s), testLimits).isNull());
    }

    void backgroundDecodingReportsOnTheContextThread()
    {
        QObject context;
        // An optional tells "no report yet" apart from a report that carries a null picture.
        std::optional<QImage> decoded;
        QThread *reportedOn = nullptr;
        decodePictureInBackground(
            plainPng({200, 100}, Qt::blue), testLimits, &context,
            [&](const QImage &picture) {
                decoded = picture;
                reportedOn = QThread::currentThread();
            },
            "PNG", 50);
        // The event loop has not run since the call, so a report queued to this thread cannot be
        // in yet. One made from inside the call would fail here; QTRY_VERIFY then runs the loop
        // until the report arrives.
        QVERIFY(!decoded.has_value());
        QTRY_VERIFY(decoded.has_value());
        QCOMPARE(reportedOn, QThread::currentThread());
        // The 50 passed above scales 200 x 100 down by four, to 50 x 25, and (25, 12) is the
        // middle of that result.
        QCOMPARE(decoded->size(), QSize(50, 25));
        QCOMPARE(decoded->pixelColor(25, 12).rgb(), qRgb(0, 0, 255));
    }

    void backgroundDecodingDiesWithItsContext()
    {
        // Lives outside the block, so the callback's reference would still be valid if it ran
        // after the context is gone.
        bool reported = false;
        {
            QObject context;
            decodePictureInBackground(plainPng({8, 8}, Qt::blue), testLimits, &context,
                                      [&](const QImage &) { reported = true; });
        }
        // Once the pool is idle and what it posted has been delivered, the report would be in.
        QThreadPool::globalInstance()->waitForDone();
        // Without a receiver this delivers what is queued for the objects of this thread, so a
        // report posted by way of some other object would show up as well.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!reported);
    }
};

QTEST_GUILESS_MAIN(PictureDecodingTest)
#include "tst_picturedecoding.moc"
