// The cuts and composites of the tours' pictures. Runs at the screen's ratio 1 and, as a second
// entry, with QT_SCALE_FACTOR=2: sizes are logical pixels times the ratio, cut in device pixels.
#include "selftest/ShotGrabs.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds small windows out of flat colours, passes them to ShotGrabs and checks the result by its
// size, its pixel ratio and a few single pixels. The helpers below supply the widgets and pixmaps
// and read colours back at logical positions. Qt Test runs initTestCase first, which stores the
// screen's ratio; the expected sizes are logical sizes multiplied by it, except for the scrolled
// column, whose ratio is fixed at 2. A slot ending in _data supplies the rows for the slot of the
// same name.
const QColor windowColor(30, 60, 200);
const QColor childColor(220, 40, 40);
const QColor popupColor(40, 200, 60);
const QColor canvasColor(0x12, 0x13, 0x17);

// The flat colour comes from the palette's Window role together with autoFillBackground; without
// the latter a child would let its parent's colour show through. With a parent, that parent
// deletes the widget; with nullptr the caller owns it, so such calls are wrapped in a unique_ptr.
QWidget *paintedWidget(QWidget *parent, const QColor &colour, const QRect &geometry)
{
    auto *widget = new QWidget(parent);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setGeometry(geometry);
    return widget;
}

// A 1200 x 700 window with a child "target" at (100, 150) of 200 x 50 and one hanging off the
// right edge.
std::unique_ptr<QWidget> makeWindow()
{
    std::unique_ptr<QWidget> window(paintedWidget(nullptr, windowColor, QRect(0, 0, 1200, 700)));
    paintedWidget(window.get(), childColor, QRect(100, 150, 200, 50))
        ->setObjectName(u"target"_s);
    // Spans x 1100 to 1400 in a window 1200 wide, so only the left 100 of its 300 pixels can be
    // grabbed.
    paintedWidget(window.get(), childColor, QRect(1100, 20, 300, 40))
        ->setObjectName(u"overhanging"_s);
    return window;
}

// QImage counts device pixels, so the logical point is scaled first: (150, 170) at ratio 2 reads
// pixel (300, 340). A point outside the image gives an invalid colour.
QColor deviceColour(const QPixmap &pixmap, QPoint logical)
{
    const qreal ratio = pixmap.devicePixelRatio();
    return pixmap.toImage().pixelColor(static_cast<int>(logical.x() * ratio),
                                       static_cast<int>(logical.y() * ratio));
}

// The pixmap is allocated in device pixels and then tagged with its ratio: 250 x 200 at ratio 2
// holds 500 x 400 pixels but still counts as 250 x 200 when painted.
QPixmap solid(QSize logical, qreal ratio, const QColor &colour)
{
    QPixmap pixmap(logical * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

class ShotGrabsTest : public QObject
{
    Q_OBJECT

private:
    qreal m_ratio = 1;

private Q_SLOTS:
    void initTestCase()
    {
        const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
        const auto window = makeWindow();
        // Taken from a real window, so it is the ratio the grabs will meet. With the variable
        // unset, a screen at any ratio but 1 stops the run here.
        m_ratio = window->devicePixelRatioF();
        // The second entry must really run at ratio 2, or it proves nothing.
        QCOMPARE(m_ratio, factor.isEmpty() ? 1.0 : factor.toDouble());
    }

    void wholeWindowIsInDevicePixels()
    {
        const auto window = makeWindow();
        const QPixmap grab = ShotGrabs::grabWhole(*window);
        QCOMPARE(grab.size(), QSize(1200, 700) * m_ratio);
        QCOMPARE(grab.devicePixelRatio(), m_ratio);
        // The point lies inside "target", which shows that children are painted into the grab too.
        QCOMPARE(deviceColour(grab, {150, 170}), childColor);
    }

    void cropsHaveTheirLogicalSizeTimesTheRatio_data()
    {
        QTest::addColumn<QString>("objectName"); // empty: the top bar
        QTest::addColumn<QSize>("logicalSize");
        QTest::addColumn<QColor>("topLeftColour");

        QTest::newRow("top bar") << QString() << QSize(1200, 88) << windowColor;
        QTest::newRow("widget") << u"target"_s << QSize(200, 50) << childColor;
        QTest::newRow("widget clipped to the window") << u"overhanging"_s << QSize(100, 40)
                                                      << childColor;
    }
    void cropsHaveTheirLogicalSizeTimesTheRatio()
    {
        QFETCH(QString, objectName);
        QFETCH(QSize, logicalSize);
        QFETCH(QColor, topLeftColour);

        const auto window = makeWindow();
        const QPixmap grab = ShotGrabs::grabWhole(*window);
        const QPixmap crop = objectName.isEmpty()
                                 ? ShotGrabs::topBarCrop(grab)
                                 : ShotGrabs::widgetCrop(*window, grab, objectName);
        // In device pixels: at ratio 2 the top bar is 2400 x 176.
        QCOMPARE(crop.size(), logicalSize * m_ratio);
        QCOMPARE(crop.devicePixelRatio(), m_ratio);
        // The first pixel must already be the widget's own; a cut starting too far left or too
        // high would show the window's colour.
        QCOMPARE(crop.toImage().pixelColor(0, 0), topLeftColour);
    }

    void widgetCropOfAMissingChildIsNull()
    {
        const auto window = makeWindow();
        QVERIFY(ShotGrabs::widgetCrop(*window, ShotGrabs::grabWhole(*window), u"nothing"_s)
                    .isNull());
    }

    // The side column's picture: all of its content, also what is scrolled out of view, at ratio
    // 2 whatever the screen's.
    void scrollContentIsWholeAtRatio2()
    {
        QWidget window;
        window.resize(300, 200);
        auto *scroll = new QScrollArea(&window);
        scroll->setObjectName(u"column"_s);
        // The view is 200 high, so the strip at 850 starts out of sight and can only appear if the
        // whole content is painted.
        scroll->setGeometry(0, 0, 300, 200);
        auto *content = new QWidget;
        content->resize(250, 900);
        paintedWidget(content, childColor, QRect(0, 850, 250, 50));
        // The scroll area takes ownership of the content, which was created without a parent.
        scroll->setWidget(content);

        const QPixmap picture = ShotGrabs::scrollContentAtRatio2(window, u"column"_s);
        QCOMPARE(picture.size(), QSize(500, 1800));
        QCOMPARE(picture.devicePixelRatio(), 2.0);
        // Device pixel (20, 1780) is logical (10, 890), inside the strip that covers 850 to 900.
        QCOMPARE(picture.toImage().pixelColor(20, 1780), childColor);
        QVERIFY(ShotGrabs::scrollContentAtRatio2(window, u"nothing"_s).isNull());
    }

    void popupIsPastedAtItsAnchor_data()
    {
        QTest::addColumn<int>("canvas");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QSize>("expectedLogicalSize");
        QTest::addColumn<QColor>("colourBelowWindow"); // at (10, 750); invalid: outside

        // The enum travels through the table as an int and is cast back before the call.
        const auto over = static_cast<int>(ShotGrabs::PopupCanvas::OverWindow);
        const auto extend = static_cast<int>(ShotGrabs::PopupCanvas::ExtendBelow);
        // The popup is 250 x 200, so at y 600 it ends at 800, 100 below the window: lost here,
        // added to the height in the next row.
        QTest::newRow("over the window, overflow lost")
            << over << QPoint(900, 600) << QSize(1200, 700) << QColor();
        QTest::newRow("extended below the window")
            << extend << QPoint(900, 600) << QSize(1200, 800) << canvasColor;
        QTest::newRow("extended canvas keeps the window height when the popup fits")
            << extend << QPoint(100, 100) << QSize(1200, 700) << QColor();
    }
    void popupIsPastedAtItsAnchor()
    {
        QFETCH(int, canvas);
        QFETCH(QPoint, at);
        QFETCH(QSize, expectedLogicalSize);
        QFETCH(QColor, colourBelowWindow);

        const QPixmap window = solid(QSize(1200, 700), m_ratio, windowColor);
        const QPixmap popup = solid(QSize(250, 200), m_ratio, popupColor);
        const QPixmap result = ShotGrabs::composePopup(
            window, popup, at, static_cast<ShotGrabs::PopupCanvas>(canvas));

        QCOMPARE(result.size(), expectedLogicalSize * m_ratio);
        QCOMPARE(result.devicePixelRatio(), m_ratio);
        // One point just inside the popup's corner and one just outside it pin the anchor to
        // within 5 logical pixels.
        QCOMPARE(deviceColour(result, at + QPoint(5, 5)), popupColor);
        QCOMPARE(deviceColour(result, at - QPoint(5, 5)), windowColor);
        // Logical (10, 750) is below the window and left of the popup, so only bare canvas can be
        // there.
        if (colourBelowWindow.isValid())
            QCOMPARE(deviceColour(result, {10, 750}), colourBelowWindow);
    }

    // The popup is a separate window: it is shown, given time to paint, then pasted in.
    void popupGrabShowsAndWaits()
    {
        const auto window = makeWindow();
        const std::unique_ptr<QWidget> popup(
            paintedWidget(nullptr, popupColor, QRect(0, 0, 120, 80)));
        // Set before the popup is first shown, since changing the flags of a visible widget hides
        // it.
        popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        QElapsedTimer clock;
        clock.start();
        const QPixmap result = ShotGrabs::grabPopupOver(*window, *popup, {400, 300},
                                                        ShotGrabs::PopupCanvas::OverWindow);
        // Only a lower bound, so a slow machine cannot fail it.
        QVERIFY(clock.elapsed() >= 140);
        // The grab leaves the popup open; here it goes when its unique_ptr does.
        QVERIFY(popup->isVisible());
        QCOMPARE(result.size(), QSize(1200, 700) * m_ratio);
        QCOMPARE(deviceColour(result, {410, 310}), popupColor);
        QCOMPARE(deviceColour(result, {150, 170}), childColor);
    }

    void closeUpVeilsTheBase_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("overlayVisible");

        QTest::newRow("overlay inside") << QPoint(500, 300) << true;
        QTest::newRow("overlay outside leaves the veiled base") << QPoint(1300, 900) << false;
    }
    void closeUpVeilsTheBase()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, overlayVisible);

        const auto window = makeWindow();
        const std::unique_ptr<QWidget> overlay(
            paintedWidget(nullptr, popupColor, QRect(0, 0, 100, 60)));
        const QPixmap closeUp = ShotGrabs::grabForShot(window.get(), overlay.get(), at);

        QCOMPARE(closeUp.size(), QSize(1200, 700) * m_ratio);
        QCOMPARE(closeUp.devicePixelRatio(), m_ratio);
        // Black at alpha 110 over the base: each channel keeps (255 - 110) / 255 of itself.
        const QColor veiled = deviceColour(closeUp, {20, 400});
        // Blue 200 becomes 113 and red 30 becomes 17; the tolerance of 2 absorbs rounding in the
        // blend and in this integer division.
        QVERIFY(qAbs(veiled.blue() - windowColor.blue() * 145 / 255) <= 2);
        QVERIFY(qAbs(veiled.red() - windowColor.red() * 145 / 255) <= 2);
        // In the outside row this point is beyond the image and its colour invalid, so it is
        // compared only when the overlay should show.
        const QColor atOverlay = deviceColour(closeUp, at + QPoint(10, 10));
        if (overlayVisible)
            QCOMPARE(atOverlay, popupColor);
        const QImage image = closeUp.toImage();
        int overlayPixels = 0;
        // Every fourth device pixel is enough: at ratio 1 the 100 x 60 overlay is still hit 25 x
        // 15 = 375 times.
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                overlayPixels += image.pixelColor(x, y) == popupColor ? 1 : 0;
        QCOMPARE(overlayPixels > 0, overlayVisible);
    }
};

// Widgets need a QApplication, which this macro creates before running the slots.
QTEST_MAIN(ShotGrabsTest)
#include "tst_shotgrabs.moc"
