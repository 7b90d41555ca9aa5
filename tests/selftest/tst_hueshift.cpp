// The skin colours of the mock accounts: only the hue of coloured pixels turns.
#include "selftest/HueShift.h"

#include <QColor>
#include <QTest>

// Fills tiny images with one colour, passes them through hueShifted and reads single pixels back
// from the result. The data rows cover hue arithmetic, colours without a hue, and alpha; a
// separate test feeds in an image without an alpha channel. Since each image is uniform, one pixel
// stands for the whole picture.
class HueShiftTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void turnsOnlyColouredPixels_data()
    {
        QTest::addColumn<QColor>("input");
        QTest::addColumn<int>("degrees");
        QTest::addColumn<QColor>("expected");

        QTest::newRow("red by 160") << QColor(255, 0, 0) << 160 << QColor::fromHsv(160, 255, 255);
        // 300 + 100 = 400, which wraps to 400 - 360 = 40; saturation 200 and value 180 must come
        // through unchanged.
        QTest::newRow("wraps past 360") << QColor::fromHsv(300, 200, 180) << 100
                                        << QColor::fromHsv(40, 200, 180);
        // 20 - 60 = -40 must become 320. The C++ remainder keeps the sign, so -40 % 360 alone
        // would still be negative.
        QTest::newRow("negative turn") << QColor::fromHsv(20, 255, 255) << -60
                                       << QColor::fromHsv(320, 255, 255);
        QTest::newRow("full turn is no turn") << QColor::fromHsv(200, 255, 255) << 360
                                              << QColor::fromHsv(200, 255, 255);
        QTest::newRow("grey has no hue") << QColor(128, 128, 128) << 160 << QColor(128, 128, 128);
        QTest::newRow("black stays") << QColor(0, 0, 0) << 90 << QColor(0, 0, 0);
        QTest::newRow("white stays") << QColor(255, 255, 255) << 90 << QColor(255, 255, 255);
        QTest::newRow("alpha kept") << QColor::fromHsv(240, 255, 255, 77) << 60
                                    << QColor::fromHsv(300, 255, 255, 77);
        QTest::newRow("transparent grey kept") << QColor(10, 10, 10, 0) << 60
                                               << QColor(10, 10, 10, 0);
    }
    void turnsOnlyColouredPixels()
    {
        QFETCH(QColor, input);
        QFETCH(int, degrees);
        QFETCH(QColor, expected);

        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(input);
        const QImage shifted = hueShifted(image, degrees);

        QCOMPARE(shifted.format(), QImage::Format_ARGB32);
        QCOMPARE(shifted.size(), image.size());
        // Pixel (2, 1) is the last of the 3x2 image, so a loop that stops a row or column early
        // fails here. Packed rgba values are compared because QColor's == also tells an HSV colour
        // from an equal RGB one.
        QCOMPARE(shifted.pixelColor(2, 1).rgba(), expected.rgba());
        QCOMPARE(image.pixelColor(2, 1).rgba(), input.rgba()); // the original is left alone
    }

    // Skins arrive in other formats; the copy is always 32-bit ARGB with the same picture.
    void convertsOtherFormats()
    {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 0));
        const QImage shifted = hueShifted(image, 120);
        QCOMPARE(shifted.format(), QImage::Format_ARGB32);
        // Red has hue 0, so a turn of 120 gives hue 120.
        QCOMPARE(shifted.pixelColor(0, 0).hsvHue(), 120);
    }
};

QTEST_MAIN(HueShiftTest)
#include "tst_hueshift.moc"
