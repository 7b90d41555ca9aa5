/*
 * Compares RoundedEdge, which cuts the corners and adds the border on a finished picture, with the
 * same look painted the direct way through a clip path. Both pictures get identical content from
 * paintContent() and start from the same blank image. They are then compared pixel by pixel, at
 * whole and fractional device pixel ratios.
 */
#include "ui/widgets/RoundedEdge.h"

#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <cstdlib>

namespace {

const QColor borderColour(255, 255, 255, 22);

void paintContent(QPainter &painter, QSizeF size)
{
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x0d, 0x0d, 0x14));
    gradient.setColorAt(1, QColor(0x76, 0x66, 0xe8));
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
    painter.setBrush(QColor(255, 255, 255, 180));
    painter.drawEllipse(QPointF(size.width() / 2, size.height() / 2), 30, 20);
}

// Takes a logical size and allocates device pixels: 200 x 120 at ratio 1.5 becomes 300 x 180.
// Painters still work in logical units, thanks to the ratio set on the image. The fill is needed
// because a new QImage holds undefined pixels.
QImage blankImage(QSize logical, double ratio)
{
    QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// Both images must have the same size, as the loops follow the first one only.
int largestDifference(const QImage &one, const QImage &two)
{
    int largest = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = two.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    return largest;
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
            // The half pixel inset puts a 1 wide stroke exactly on the outermost logical pixel:
            // for a width of 400 the path runs from 0.5 to 399.5 and the stroke covers 0 to 400.
            outline.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), radius,
                                   radius);
            painter.setClipPath(outline);
            paintContent(painter, size);
            // Clipping has to end before the stroke, or the outer half of the border would be cut
            // away.
            painter.setClipping(false);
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
        // prepare() takes the size in device pixels but the radius in logical units, with the
        // ratio linking them. It comes first because apply() is given nothing but the image.
        edge.prepare(cut.size(), ratio, radius, borderColour);
        edge.apply(cut);

        QCOMPARE(qAlpha(cut.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(cut.pixel(cut.width() / 2, cut.height() / 2)), 255);
        // A difference of 2 out of 255 per channel leaves room for rounding between the two ways
        // of blending, but not for a shifted corner or a doubled border.
        QVERIFY2(largestDifference(cut, expected) <= 2,
                 qPrintable(QString::number(largestDifference(cut, expected))));
    }
};

QTEST_MAIN(RoundedEdgeTest)
#include "tst_roundededge.moc"
