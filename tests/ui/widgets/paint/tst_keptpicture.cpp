#include "../WidgetPicture.h"
#include "ui/widgets/paint/KeptPicture.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QTest>

#include <cmath>

namespace {

QImage canvas(double ratio)
{
    QImage image(int(std::ceil(200 * ratio)), int(std::ceil(120 * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(20, 30, 60));
    return image;
}

// An antialiased ellipse at a fractional place: filled soft, as the shadow is, or stroked, as
// the floor's ring is.
void paintPiece(QPainter &painter, const QRectF &ellipse, bool stroked)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (stroked) {
        painter.setPen(QPen(QColor(157, 146, 242), 1.2));
        painter.setBrush(Qt::NoBrush);
    } else {
        QRadialGradient gradient(ellipse.center(), ellipse.width() / 2);
        gradient.setColorAt(0, QColor(200, 180, 255, 200));
        gradient.setColorAt(1, QColor(200, 180, 255, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
    }
    painter.drawEllipse(ellipse);
}


} // namespace

class KeptPictureTest : public QObject
{
    Q_OBJECT

private slots:
    // Catches a kept piece shifted off the device grid, cut at its edge, or faded twice: drawn
    // from the kept picture it must look as painted directly, at any ratio and opacity.
    void drawsWhatPaintingDirectlyDraws_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("stroked");
        QTest::newRow("filled, ratio 1") << 1.0 << 1.0 << false;
        QTest::newRow("filled, ratio 1.25, faded") << 1.25 << 0.55 << false;
        QTest::newRow("stroked, ratio 1.5") << 1.5 << 1.0 << true;
        QTest::newRow("stroked, ratio 2, faded") << 2.0 << 0.3 << true;
        QTest::newRow("stroked, ratio 1, faded") << 1.0 << 0.47 << true;
    }
    void drawsWhatPaintingDirectlyDraws()
    {
        QFETCH(double, ratio);
        QFETCH(double, opacity);
        QFETCH(bool, stroked);
        const QRectF ellipse(40.3, 30.6, 110.7, 41.2);
        QImage direct = canvas(ratio);
        {
            QPainter painter(&direct);
            painter.setOpacity(opacity);
            paintPiece(painter, ellipse, stroked);
        }
        KeptPicture kept;
        QImage fromKept = canvas(ratio);
        for (int frame = 0; frame < 2; ++frame) { // painted, then drawn from the kept picture
            fromKept = canvas(ratio);
            QPainter painter(&fromKept);
            painter.setOpacity(opacity);
            kept.draw(painter, ellipse.adjusted(-1, -1, 1, 1),
                      [&](QPainter &piece) { paintPiece(piece, ellipse, stroked); });
        }
        // Faded, the kept picture is rounded to 8 bits before the fade: two levels at most.
        QVERIFY2(largestDifference(direct, fromKept) <= 2,
                 qPrintable(QString::number(largestDifference(direct, fromKept))));
    }

    // Catches a stale piece: a new place, size or pixel ratio paints it again.
    void paintsAgainOnlyWhenPlaceOrRatioChange()
    {
        KeptPicture kept;
        int paints = 0;
        const auto drawAt = [&](const QRectF &area, double ratio) {
            QImage image = canvas(ratio);
            QPainter painter(&image);
            kept.draw(painter, area, [&](QPainter &piece) {
                ++paints;
                piece.fillRect(area, Qt::white);
            });
        };
        drawAt(QRectF(10, 10, 50, 20), 1);
        drawAt(QRectF(10, 10, 50, 20), 1);
        QCOMPARE(paints, 1);
        drawAt(QRectF(12, 10, 50, 20), 1);
        QCOMPARE(paints, 2);
        drawAt(QRectF(12, 10, 50, 20), 1.5);
        QCOMPARE(paints, 3);
    }
};

QTEST_MAIN(KeptPictureTest)
#include "tst_keptpicture.moc"
