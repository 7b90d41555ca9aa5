/*
 * Checks RoundedEdge, which cuts a painted card to rounded corners and lays a border on it,
 * against two references. One paints the same content under an antialiased clip path and strokes
 * the outline afterwards; it may differ by two levels a channel. The other, withRimOfWholeCard,
 * applies clip and border coverage to every pixel in integer steps and has to match exactly. In
 * both tests the content is painted and its painter ended first, then prepare gets the size in
 * device pixels, then apply changes the image in place.
 */
#include "../WidgetPicture.h"
#include "ui/widgets/paint/RoundedEdge.h"

#include <QPainter>
#include <QPainterPath>
#include <QTest>

namespace {

// Translucent, so a second coat shows: over black one coat gives 22, two give about 42.
const QColor borderColour(255, 255, 255, 22);

// Size is in logical units. The ellipse is 60 x 40, so on the smallest cards it runs past the
// edges and light content meets the rim. The brush stays set on the painter afterwards.
void paintContent(QPainter &painter, QSizeF size)
{
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x0d, 0x0d, 0x14));
    gradient.setColorAt(1, QColor(0x76, 0x66, 0xe8));
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
    painter.setBrush(QColor(255, 255, 255, 180));
    painter.drawEllipse(QPointF(size.width() / 2, size.height() / 2), 30, 20);
}

QImage blankImage(QSize logical, double ratio)
{
    QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}


// Each channel of a premultiplied pixel times share / 255, as the raster engine rounds it.
QRgb scaled(QRgb pixel, uint share)
{
    // Divides by 255 without a division: 200 * 128 = 25600, plus 100 and 128, shifted down gives
    // 100. A share of 255 leaves the value unchanged.
    const auto channel = [share](uint value) {
        const uint product = value * share;
        return (product + (product >> 8) + 0x80) >> 8;
    };
    return qRgba(channel(qRed(pixel)), channel(qGreen(pixel)), channel(qBlue(pixel)),
                 channel(qAlpha(pixel)));
}

// The rim worked out the slow way: the clip and the border painted over the whole card, every
// pixel of it applied.
QImage withRimOfWholeCard(QImage image, double ratio, double radius)
{
    // Back to logical units, since the painters below scale by the ratio. The outline is inset by
    // 0.5 so that a pen 1 wide, centred on it, ends at the card's edge.
    const QSizeF logical = QSizeF(image.size()) / ratio;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, logical.width() - 1, logical.height() - 1), radius,
                           radius);
    QImage clip(image.size(), QImage::Format_ARGB32_Premultiplied);
    clip.setDevicePixelRatio(ratio);
    clip.fill(Qt::transparent);
    // Copied while the clip is still blank, which gives a transparent image with the same size and
    // pixel ratio.
    QImage stroke = clip.copy();
    {
        QPainter painter(&clip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(outline);
        painter.fillRect(QRectF(QPointF(0, 0), logical), Qt::white);
    }
    {
        QPainter painter(&stroke);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(borderColour, 1));
        painter.drawPath(outline);
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb border = stroke.pixel(x, y);
            // The clip's alpha is the share of the pixel inside the outline, and the border then
            // covers part of what is left. An opaque white pixel inside, under the full border,
            // keeps 255 * 233 / 255 = 233, and adding the border's premultiplied 22 gives 255, so
            // the sums stay within a byte.
            const QRgb kept = scaled(scaled(image.pixel(x, y), qAlpha(clip.pixel(x, y))),
                                     255 - qAlpha(border));
            image.setPixel(x, y, qRgba(qRed(kept) + qRed(border), qGreen(kept) + qGreen(border),
                                       qBlue(kept) + qBlue(border), qAlpha(kept) + qAlpha(border)));
        }
    }
    return image;
}

} // namespace

class RoundedEdgeTest : public QObject
{
    Q_OBJECT

private slots:
    // Catches corners cut in the wrong place, a border missing or drawn twice, or a wrong
    // ratio: the result matches painting under the clip path and stroking the outline after.
    void matchesPaintingUnderTheClip_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("radius");
        QTest::newRow("hero card") << QSize(400, 200) << 1.0 << 22.0;
        QTest::newRow("ratio 2") << QSize(200, 120) << 2.0 << 20.0;
        QTest::newRow("ratio 1.5") << QSize(200, 120) << 1.5 << 22.0;
    }
    void matchesPaintingUnderTheClip()
    {
        QFETCH(QSize, size);
        QFETCH(double, ratio);
        QFETCH(double, radius);

        QImage expected = blankImage(size, ratio);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath outline;
            outline.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), radius,
                                   radius);
            painter.setClipPath(outline);
            paintContent(painter, size);
            // The border is centred on the clip path, so with the clip still on its outer half
            // would be lost.
            painter.setClipping(false);
            // paintContent left a brush set, and drawPath would fill the whole card with it.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(borderColour, 1));
            painter.drawPath(outline);
        }

        QImage cut = blankImage(size, ratio);
        {
            QPainter painter(&cut);
            painter.setRenderHint(QPainter::Antialiasing);
            paintContent(painter, size);
        }
        RoundedEdge edge;
        // Takes device pixels, not the logical size: the "ratio 2" row passes 400 x 240 for a card
        // of 200 x 120.
        edge.prepare(cut.size(), ratio, radius, borderColour);
        edge.apply(cut);

        QCOMPARE(qAlpha(cut.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(cut.pixel(cut.width() / 2, cut.height() / 2)), 255);
        // Clipping while painting and cutting afterwards round to 8 bits at different steps, so
        // equality is not asked for here.
        QVERIFY2(largestDifference(cut, expected) <= 2,
                 qPrintable(QString::number(largestDifference(cut, expected))));
    }

    // Catches a rim pixel left out of the bands the edge is worked out in (a corner cut short, a
    // border column missed at a fractional ratio, corners that meet on a small card): every
    // pixel equals the rim worked out over the whole card.
    void equalsTheRimOfTheWholeCard_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("radius");
        QTest::newRow("hero card") << QSize(806, 340) << 1.0 << 22.0;
        QTest::newRow("odd size") << QSize(333, 121) << 1.0 << 22.0;
        QTest::newRow("fractional radius") << QSize(241, 97) << 1.0 << 7.3;
        QTest::newRow("ratio 2") << QSize(400, 240) << 2.0 << 20.0;
        QTest::newRow("ratio 1.5, odd pixels") << QSize(301, 181) << 1.5 << 22.0;
        QTest::newRow("ratio 1.25") << QSize(250, 150) << 1.25 << 22.0;
        // The outline is 49 x 39, so a radius of 22 is more than half its height and Qt shortens
        // it there to 19.5.
        QTest::newRow("corners meet") << QSize(50, 40) << 1.0 << 22.0;
        QTest::newRow("radius past half") << QSize(120, 30) << 1.0 << 22.0;
        QTest::newRow("no radius") << QSize(64, 48) << 1.0 << 0.0;
        QTest::newRow("tiny") << QSize(3, 2) << 1.0 << 22.0;
        // The outline rectangle shrinks to 0 x 0 here.
        QTest::newRow("one pixel") << QSize(1, 1) << 1.0 << 22.0;
    }
    void equalsTheRimOfTheWholeCard()
    {
        QFETCH(QSize, pixels);
        QFETCH(double, ratio);
        QFETCH(double, radius);

        QImage content(pixels, QImage::Format_ARGB32_Premultiplied);
        content.setDevicePixelRatio(ratio);
        content.fill(Qt::transparent);
        {
            QPainter painter(&content);
            painter.setRenderHint(QPainter::Antialiasing);
            // Odd pixel counts give a fractional logical size: 301 pixels at ratio 1.5 are about
            // 200.67 units.
            paintContent(painter, QSizeF(pixels) / ratio);
        }
        const QImage expected = withRimOfWholeCard(content, ratio, radius);
        RoundedEdge edge;
        edge.prepare(pixels, ratio, radius, borderColour);
        edge.apply(content);
        QCOMPARE(content, expected);
    }
};

QTEST_MAIN(RoundedEdgeTest)
#include "tst_roundededge.moc"
