#include "TestEnvironment.h"
#include "WidgetPicture.h"
#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"
#include "ui/widgets/HomeBackdrop.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;
using Pages::HomeBackdrop;

namespace {

// The home sheet's own picture of the backdrop: a plain widget styled as the window's centre.
QImage styledBackdrop(QSize size, double ratio)
{
    QWidget host;
    host.setObjectName(u"halvoranHome"_s);
    host.setAttribute(Qt::WA_StyledBackground);
    host.setPalette(darkPalette());
    host.setStyleSheet(homeStyleSheet());
    host.resize(size);
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    host.render(&image);
    return image;
}

QImage painted(HomeBackdrop &backdrop, double ratio)
{
    QImage image((QSizeF(backdrop.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::red);
    backdrop.render(&image);
    return image;
}


} // namespace

class HomeBackdropTest : public QObject
{
    Q_OBJECT

private slots:
    // Catches the backdrop drifting from the home sheet's gradient (a stop, the centre, the
    // radius, the pixel centres or the ratio): it paints what the sheet paints, within a level.
    void paintsTheHomeSheetsGradient_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("ratio");
        QTest::newRow("window") << QSize(1180, 740) << 1.0;
        QTest::newRow("odd size") << QSize(961, 641) << 1.0;
        QTest::newRow("ratio 2") << QSize(480, 300) << 2.0;
        QTest::newRow("ratio 1.25") << QSize(483, 301) << 1.25;
    }
    void paintsTheHomeSheetsGradient()
    {
        QFETCH(QSize, size);
        QFETCH(double, ratio);
        HomeBackdrop backdrop;
        backdrop.resize(size);
        const int difference = largestDifference(painted(backdrop, ratio), styledBackdrop(size, ratio));
        QVERIFY2(difference <= 1, qPrintable(QString::number(difference)));
    }

    // Catches tables kept from an earlier size: after a resize, and after painting at another
    // ratio, the picture is the sheet's at the new size.
    void followsResizesAndRatios()
    {
        HomeBackdrop backdrop;
        backdrop.resize(300, 200);
        painted(backdrop, 1.0);
        backdrop.resize(520, 180);
        QVERIFY(largestDifference(painted(backdrop, 1.0), styledBackdrop({520, 180}, 1.0)) <= 1);
        QVERIFY(largestDifference(painted(backdrop, 2.0), styledBackdrop({520, 180}, 2.0)) <= 1);
    }

    // Catches a repaint of part of the window drawn with the pixels of another part: a region
    // painted alone equals that region of the whole picture.
    void partialRepaintMatchesTheWhole()
    {
        HomeBackdrop backdrop;
        backdrop.resize(400, 260);
        const QImage whole = painted(backdrop, 1.0);
        const QRect area(37, 151, 120, 70);
        QImage part(area.size(), QImage::Format_RGB32);
        backdrop.render(&part, QPoint(), QRegion(area));
        QCOMPARE(part, whole.copy(area));
    }

    // Catches the picture prepared ahead for the window's size shown at another size, or
    // differing from the plain one: the first paint equals the sheet's picture at the size the
    // backdrop has when it paints, and later partial repaints agree with it.
    void firstPaintTakesOnlyAPictureOfItsSize_data()
    {
        QTest::addColumn<QSize>("preparedFor");
        QTest::addColumn<QSize>("paintedAt");
        QTest::newRow("as prepared") << QSize(640, 400) << QSize(640, 400);
        QTest::newRow("resized since") << QSize(640, 400) << QSize(700, 380);
    }
    void firstPaintTakesOnlyAPictureOfItsSize()
    {
        QFETCH(QSize, preparedFor);
        QFETCH(QSize, paintedAt);
        HomeBackdrop backdrop;
        backdrop.prepare(preparedFor);
        backdrop.resize(paintedAt);
        const QImage first = painted(backdrop, 1.0);
        QVERIFY(largestDifference(first, styledBackdrop(paintedAt, 1.0)) <= 1);

        HomeBackdrop plain;
        plain.resize(paintedAt);
        QCOMPARE(first, painted(plain, 1.0));
        QCOMPARE(painted(backdrop, 1.0), first);
    }

private:
    TestEnvironment m_environment;
};

QTEST_MAIN(HomeBackdropTest)
#include "tst_homebackdrop.moc"
