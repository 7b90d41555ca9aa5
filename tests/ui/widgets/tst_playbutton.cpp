/*
 * Checks that a PlayButton sends presses and keys to the right one of its two handlers, and that
 * its look, name and shine follow its state. Setting onChevron is what gives the button its
 * chevron zone; ordinary clicks are counted through the clicked signal. setRunning() changes the
 * enabled state along with the look, so tests that set both must mind the order. Painting is
 * judged from images of the button, by single pixels or by whole pictures compared with each
 * other.
 */
#include "TestEnvironment.h"
#include "WidgetPicture.h"
#include "ui/widgets/PlayButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>

namespace {

// Compares each channel, alpha included, and accepts a difference equal to the tolerance: with 3,
// a red of 46 matches 43 to 49.
bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace

class PlayButtonTest : public QObject
{
    Q_OBJECT

private slots:
    void pressReachesTheRightHandler_data();
    void pressReachesTheRightHandler();
    void keysReachTheRightHandler_data();
    void keysReachTheRightHandler();
    void runningSwitchesNameAndLook();
    void noSeparatorWithoutChevron();
    void shineStartsOnlyWhenItCanBeSeen();
    void paintsTheStateItHasNotTheOnePrepared_data();
    void paintsTheStateItHasNotTheOnePrepared();

private:
    // As a member it is in place before the first test and lasts until the last one has run.
    TestEnvironment m_environment; // keeps the icon cache out of the user's
};

void PlayButtonTest::pressReachesTheRightHandler_data()
{
    QTest::addColumn<bool>("withChevron");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("chevronCalls");
    QTest::addColumn<int>("clicks");

    // 340 x 92: the pill is (10, 6, 320, 72); the chevron zone (278, 6, 52, 72).
    QTest::newRow("centre") << true << false << QPoint(140, 40) << 0 << 1;
    QTest::newRow("chevron zone") << true << false << QPoint(300, 40) << 1 << 0;
    // The zone starts at 10 + 320 - 52 = 278, and that column already belongs to the chevron; 277
    // in the next row still belongs to the button.
    QTest::newRow("chevron zone's left edge") << true << false << QPoint(278, 40) << 1 << 0;
    QTest::newRow("just left of the chevron zone") << true << false << QPoint(277, 40) << 0 << 1;
    QTest::newRow("left margin") << true << false << QPoint(5, 40) << 0 << 0;
    QTest::newRow("bottom margin") << true << false << QPoint(140, 85) << 0 << 0;
    QTest::newRow("top margin") << true << false << QPoint(140, 3) << 0 << 0;
    // The pill ends at 10 + 320 = 330, so x = 335 is inside the widget but outside the pill, and
    // neither handler may run.
    QTest::newRow("right margin beside the chevron") << true << false << QPoint(335, 40) << 0 << 0;
    // The same point as in the chevron zone row, now without a handler: the whole pill plays.
    QTest::newRow("no chevron: right end is the button") << false << false << QPoint(300, 40) << 0 << 1;
    // Running disables the button, yet its chevron must still answer; a plain disabled button
    // would ignore the press.
    QTest::newRow("running: chevron still opens") << true << true << QPoint(300, 40) << 1 << 0;
    QTest::newRow("running: centre does nothing") << true << true << QPoint(140, 40) << 0 << 0;
}

void PlayButtonTest::pressReachesTheRightHandler()
{
    QFETCH(bool, withChevron);
    QFETCH(bool, running);
    QFETCH(QPoint, point);
    QFETCH(int, chevronCalls);
    QFETCH(int, clicks);

    PlayButton button;
    int chevron = 0;
    // Left unset for rows without a chevron, since an empty handler is what removes the zone.
    if (withChevron)
        button.onChevron = [&chevron] { ++chevron; };
    int clicked = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, [&clicked] { ++clicked; });
    button.setRunning(running);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    QTest::mouseClick(&button, Qt::LeftButton, {}, point);
    QCOMPARE(chevron, chevronCalls);
    QCOMPARE(clicked, clicks);
}

void PlayButtonTest::keysReachTheRightHandler_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("chevronCalls");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Space plays") << int(Qt::Key_Space) << 0 << 0 << 1;
    // The modifiers travel as a plain int and are turned back into flags when the key is sent.
    QTest::newRow("Alt+Down opens the switcher") << int(Qt::Key_Down) << int(Qt::AltModifier) << 1 << 0;
    QTest::newRow("F4 opens the switcher") << int(Qt::Key_F4) << 0 << 1 << 0;
    // Shows that Alt is what makes Down open the switcher.
    QTest::newRow("Down alone does neither") << int(Qt::Key_Down) << 0 << 0 << 0;
}

// Catches a switcher only the mouse can open: the chevron answers a drop-down's keys.
void PlayButtonTest::keysReachTheRightHandler()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, chevronCalls);
    QFETCH(int, clicks);
    PlayButton button;
    int chevron = 0;
    button.onChevron = [&chevron] { ++chevron; };
    int clicked = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, [&clicked] { ++clicked; });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::keyClick(&button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(chevron, chevronCalls);
    QCOMPARE(clicked, clicks);
}

void PlayButtonTest::runningSwitchesNameAndLook()
{
    PlayButton button;
    button.setRunning(true);
    QVERIFY(!button.isEnabled());
    QCOMPARE(button.accessibleName(), QStringLiteral("Running"));
    // Only the accessible name changes while running; the tool tip stays as it was.
    QCOMPARE(button.toolTip(), QStringLiteral("Play"));
    // A plain spot of the pill, away from label and corners: the flat running grey.
    QVERIFY(near(paintedAlone(button).pixelColor(40, 20), QColor(46, 48, 56, 240)));

    button.setRunning(false);
    QVERIFY(button.isEnabled());
    QCOMPARE(button.accessibleName(), QStringLiteral("Play"));
    const QColor normal = paintedAlone(button).pixelColor(40, 20);
    // Blue must lead red by more than 40. The running grey leads by just 56 - 46 = 10, so a button
    // stuck in its running look fails here.
    QVERIFY2(normal.blue() > normal.red() + 40, qPrintable(normal.name(QColor::HexArgb)));
}

void PlayButtonTest::noSeparatorWithoutChevron()
{
    // Running paints a flat fill, so any line shows as a difference to the fill beside it.
    PlayButton button;
    button.setRunning(true);
    QImage image = paintedAlone(button);
    // Column 277 is just left of where the chevron zone would start at 278, and 260 is plain fill
    // in the same row.
    QCOMPARE(image.pixelColor(277, 30), image.pixelColor(260, 30));

    // Set after the first painting, so the separator must appear in the next one without another
    // change of state.
    button.onChevron = [] {};
    image = paintedAlone(button);
    QVERIFY(image.pixelColor(277, 30) != image.pixelColor(260, 30));
}

void PlayButtonTest::shineStartsOnlyWhenItCanBeSeen()
{
    PlayButton button;
    // The timer runs from construction, even before the button is shown. The test calls
    // shineTick() itself instead of waiting 7000 ms, so every tick comes at a known state.
    QVERIFY(button.shineTimer().isActive());
    QCOMPARE(button.shineTimer().interval(), 7000);

    button.shineTick(); // hidden
    QVERIFY(!button.isSweeping());

    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    button.setRunning(true);
    // Polls rather than checking once, as a sweep may still be ending; the tick after it then
    // shows that a running button starts none.
    QTRY_VERIFY(!button.isSweeping()); // a sweep begun when the pointer entered on show
    button.shineTick();
    QVERIFY(!button.isSweeping());

    // Entering the enabled button sweeps at once.
    button.setRunning(false);
    sendEnter(button, QPointF(100, 40));
    QVERIFY(button.isSweeping());

    // Nobody sees a minimized window: no sweep repaints it.
    button.showMinimized();
    // The window system may report the minimized state late, so the end of the sweep is waited for
    // before the next tick is tried.
    QTRY_VERIFY(!button.isSweeping());
    button.shineTick();
    QVERIFY(!button.isSweeping());
}

void PlayButtonTest::paintsTheStateItHasNotTheOnePrepared_data()
{
    QTest::addColumn<bool>("chevron");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<double>("ratio");
    QTest::newRow("as polished") << false << false << true << 1.0;
    QTest::newRow("chevron set after polish") << true << false << true << 1.0;
    // Enabled is false here because running disables the button; true would switch it back on in
    // the set-up and test a mixed state.
    QTest::newRow("running after polish") << false << true << false << 1.0;
    QTest::newRow("disabled after polish") << false << false << false << 1.0;
    QTest::newRow("painted at ratio 2") << false << false << true << 2.0;
}

// Catches the picture the button starts preparing when polished shown after its state or the
// device changed, and a prepared picture that differs from the plain one: a button changed
// after polish paints exactly as one set up before it.
void PlayButtonTest::paintsTheStateItHasNotTheOnePrepared()
{
    QFETCH(bool, chevron);
    QFETCH(bool, running);
    QFETCH(bool, enabled);
    QFETCH(double, ratio);
    // The order matters: setRunning() also touches the enabled state, so setEnabled() comes last
    // and the row's value holds.
    const auto setUp = [&](PlayButton &button) {
        if (chevron)
            button.onChevron = [] {};
        button.setRunning(running);
        button.setEnabled(enabled);
    };
    PlayButton early;
    // Polishing by hand starts the preparation while the button still has its default state, so
    // the changes that follow make that picture out of date.
    early.ensurePolished();
    setUp(early);
    PlayButton late;
    setUp(late);
    // Here the state is complete before polishing, so this button serves as the reference.
    late.ensurePolished();
    const QImage picture = paintedAt(early, ratio);
    QCOMPARE(picture, paintedAt(late, ratio));
    // Checked on its own, as two pictures painted at the same wrong ratio would still equal each
    // other.
    QCOMPARE(picture.devicePixelRatio(), ratio);
}

QTEST_MAIN(PlayButtonTest)
#include "tst_playbutton.moc"
