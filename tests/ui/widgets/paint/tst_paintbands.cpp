/*
 * Checks that painting an area through paintInBands gives, pixel for pixel, what a single draw
 * gives, and that the callback runs once for each band of 16 device rows. The same scaled image
 * goes whole onto one canvas and in bands onto an equal one, under the same render hint, with data
 * rows that vary the pixel ratio and the area.
 */
#include "ui/widgets/paint/PaintBands.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// A source whose every pixel differs from its neighbours, so a shifted, doubled or missing row
// shows in the scaled result.
QImage gradientSource()
{
    // Premultiplied storage needs colour channels no larger than alpha, hence qPremultiply; the
    // largest red, green and alpha, 252, 224 and 240, fit a byte.
    QImage source(37, 29, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qPremultiply(qRgba(x * 7, y * 8, (x * y) % 256, 128 + y * 4)));
    }
    return source;
}

QImage canvas(double ratio)
{
    QImage image(int(std::ceil(300 * ratio)), int(std::ceil(400 * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

class PaintBandsTest : public QObject
{
    Q_OBJECT

private slots:
    // Catches bands that overlap (a row blended twice) or leave a gap at fractional ratios.
    void bandsPaintWhatOneFillPaints_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRectF>("area");
        QTest::newRow("ratio 1") << 1.0 << QRectF(10, 5, 280, 390);
        QTest::newRow("ratio 1.25") << 1.25 << QRectF(10, 5, 280, 390);
        QTest::newRow("ratio 1.5, fractional top") << 1.5 << QRectF(10, 5.5, 280, 389.5);
        QTest::newRow("ratio 2") << 2.0 << QRectF(0, 0, 300, 400);
        QTest::newRow("lower than one band") << 1.0 << QRectF(0, 100, 300, 40);
    }
    void bandsPaintWhatOneFillPaints()
    {
        QFETCH(double, ratio);
        QFETCH(QRectF, area);
        const QImage source = gradientSource();

        QImage once = canvas(ratio);
        QImage banded = canvas(ratio);
        {
            QPainter painter(&once);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(area, source);
        }
        int calls = 0;
        {
            QPainter painter(&banded);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The callback repeats the full draw, so limiting it to the current band is left to
            // paintInBands.
            paintInBands(painter, area, [&] {
                ++calls;
                painter.drawImage(area, source);
            });
        }
        QCOMPARE(banded, once);
        // Adding 15 rounds the division up: at ratio 1.5 the area runs from device row 8 to 593,
        // so (585 + 15) / 16 gives 37 calls.
        QCOMPARE(calls, int(std::ceil(area.bottom() * ratio) - std::floor(area.top() * ratio) + 15) / 16);
    }
};

QTEST_MAIN(PaintBandsTest)
#include "tst_paintbands.moc"
