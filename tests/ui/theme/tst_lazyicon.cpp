/*
 * Holds the icon from lazyIcon(), which gets its pixmaps from a function, against a plain QIcon
 * filled with the same pixmaps beforehand. Both sides take their pictures from modePixmap(), so a
 * difference in size, ratio or pixels comes from the icon and not from the drawing. A last test
 * records the calls to the function, to show that a mode is made when first drawn and then kept,
 * also across copies of the icon.
 */
#include "ui/theme/LazyIcon.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <array>

namespace {

// A different picture for each mode, with soft edges so smooth scaling shows.
QPixmap modePixmap(QIcon::Mode mode)
{
    // Indexed by the value of QIcon::Mode, so the order must stay Normal, Disabled, Active,
    // Selected.
    static constexpr std::array<QRgb, 4> colours{0xff7666e8, 0xff555555, 0xffffffff, 0xffec4899};
    // 40x32 pixels at ratio 2 are 20x16 in logical units, the size that the test rows below are
    // measured against.
    QPixmap pixmap(40, 32);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colours.at(std::size_t(mode))));
    painter.drawEllipse(QRectF(2.5, 1.5, 13, 12));
    return pixmap;
}

// The same pictures as an icon of added pixmaps, the form the lazy icon stands in for.
QIcon addedPixmapsIcon()
{
    QIcon icon;
    // All four modes are added, so QIcon does not have to derive a missing one from another.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        icon.addPixmap(modePixmap(mode), mode, QIcon::Off);
    return icon;
}

// Brings both sides to one format, since QImages of different formats compare as unequal.
QImage pixels(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage painted(const QIcon &icon, QSize size, QIcon::Mode mode)
{
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    // An opaque ground makes the blending of soft edges and the place of the icon within the
    // rectangle part of the comparison.
    target.fill(Qt::black);
    QPainter painter(&target);
    icon.paint(&painter, target.rect(), Qt::AlignCenter, mode);
    return target;
}

} // namespace

class LazyIconTest : public QObject
{
    Q_OBJECT

private slots:
    void drawsAsAnIconOfAddedPixmaps_data();
    void drawsAsAnIconOfAddedPixmaps();
    void makesOnlyTheModesDrawn();
};

void LazyIconTest::drawsAsAnIconOfAddedPixmaps_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("mode");
    QTest::newRow("halved at ratio 1") << QSize(20, 16) << 1.0 << int(QIcon::Normal);
    QTest::newRow("whole at ratio 2") << QSize(20, 16) << 2.0 << int(QIcon::Active);
    QTest::newRow("shrunk to a narrower box") << QSize(12, 16) << 1.0 << int(QIcon::Disabled);
    // A QIcon made of pixmaps does not enlarge them, so the lazy icon must stay at its made size
    // too.
    QTest::newRow("asked bigger than made") << QSize(64, 64) << 1.0 << int(QIcon::Selected);
    // Asks for 30x24 pixels, between the halved and the whole picture.
    QTest::newRow("fractional ratio") << QSize(20, 16) << 1.5 << int(QIcon::Normal);
}

// Catches a lazy icon that scales, fits or picks its mode unlike the icons it replaces.
void LazyIconTest::drawsAsAnIconOfAddedPixmaps()
{
    QFETCH(QSize, size);
    QFETCH(double, ratio);
    QFETCH(int, mode);
    const auto iconMode = QIcon::Mode(mode);
    const QIcon lazy = lazyIcon(modePixmap);
    const QIcon added = addedPixmapsIcon();
    QCOMPARE(lazy.actualSize(size, iconMode), added.actualSize(size, iconMode));
    const QPixmap lazyPixmap = lazy.pixmap(size, ratio, iconMode);
    const QPixmap addedPixmap = added.pixmap(size, ratio, iconMode);
    // Comparing the images does not cover the ratio, so it has its own check.
    QCOMPARE(lazyPixmap.devicePixelRatio(), addedPixmap.devicePixelRatio());
    QCOMPARE(pixels(lazyPixmap), pixels(addedPixmap));
    // Painting through a QPainter is a separate way into the icon from asking for a pixmap, so
    // both are compared.
    QCOMPARE(painted(lazy, size, iconMode), painted(added, size, iconMode));
}

void LazyIconTest::makesOnlyTheModesDrawn()
{
    // Declared before the icon because the function holds a reference to it and must not outlive
    // it.
    QList<QIcon::Mode> made;
    const QIcon icon = lazyIcon([&made](QIcon::Mode mode) {
        made.append(mode);
        return modePixmap(mode);
    });
    QVERIFY(!icon.isNull());
    // Neither building the icon nor asking isNull() may make a picture.
    QVERIFY(made.isEmpty());
    icon.pixmap(QSize(20, 16), 1.0, QIcon::Normal);
    // A smaller size of a mode already made must be scaled from the kept picture, without another
    // call.
    icon.pixmap(QSize(10, 8), 1.0, QIcon::Normal);
    const QIcon copy = icon; // a button keeps a copy; it shares what was made
    copy.pixmap(QSize(20, 16), 1.0, QIcon::Normal);
    copy.pixmap(QSize(20, 16), 1.0, QIcon::Disabled);
    // Three draws of Normal and one of Disabled leave one entry for each, in the order of first
    // use.
    QCOMPARE(made, (QList<QIcon::Mode>{QIcon::Normal, QIcon::Disabled}));
}

QTEST_MAIN(LazyIconTest)
#include "tst_lazyicon.moc"
