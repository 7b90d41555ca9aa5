/*
 * Tests the status chip through its public state: a kind and a text go in through setState, and
 * the tests read back size, visibility, dot colour, pulse and clicks. Some use a bare chip, where
 * setState alone must show or hide it; those about being seen or clicked put it in a real window
 * and wait for exposure first. The pulse is expected to depend on both the kind and whether the
 * chip can be seen.
 */
#include "WidgetPicture.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/StatusChip.h"

#include <QImage>
#include <QTest>

namespace {

// Has to match the font the chip draws its text with, since the expected width is measured with
// it. It starts from the widget's own font, so the family follows the test machine.
QFont chipFont(const QWidget &chip)
{
    QFont font = chip.font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

class StatusChipTest : public QObject
{
    Q_OBJECT

private slots:
    void widthFollowsTheText_data();
    void widthFollowsTheText();
    void hidesWithoutKindOrText_data();
    void hidesWithoutKindOrText();
    void dotColourAndPulsePerKind_data();
    void dotColourAndPulsePerKind();
    void pulseGoesOnWithoutAJump();
    void pulseStopsWhileNotSeen();
    void clickNeedsALeftReleaseInside_data();
    void clickNeedsALeftReleaseInside();
};

void StatusChipTest::widthFollowsTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << QStringLiteral("Ready");
    QTest::newRow("sentence") << QStringLiteral("Downloading game files");
    QTest::newRow("too long for the chip") << QStringLiteral("Installing libraries, assets and the loader for a very long instance name");
}

void StatusChipTest::widthFollowsTheText()
{
    QFETCH(QString, text);
    StatusChip chip;
    chip.setState(StatusKind::Info, text);
    // The text's advance plus 51 pixels for everything around it, capped at 330: a 100 pixel text
    // gives 151, a 300 pixel one 330. The minimum is capped at 96, so a chip whose full width is
    // 91 has 91 as its minimum too.
    const int expected = std::min(QFontMetrics(chipFont(chip)).horizontalAdvance(text) + 51, 330);
    QCOMPARE(chip.sizeHint(), QSize(expected, 36));
    // Squeezed, it keeps its dot and a few letters.
    QCOMPARE(chip.minimumSizeHint(), QSize(std::min(expected, 96), 36));
}

void StatusChipTest::hidesWithoutKindOrText_data()
{
    QTest::addColumn<StatusKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("visible");
    QTest::newRow("kind and text") << StatusKind::Working << QStringLiteral("Working") << true;
    QTest::newRow("hidden with text") << StatusKind::Hidden << QStringLiteral("Working") << false;
    QTest::newRow("empty text") << StatusKind::Working << QString() << false;
}

void StatusChipTest::hidesWithoutKindOrText()
{
    QFETCH(StatusKind, kind);
    QFETCH(QString, text);
    QFETCH(bool, visible);
    StatusChip chip;
    // Starts from a shown state, so hiding has to be a real change and a text left over from it
    // would be noticed.
    chip.setState(StatusKind::Done, QStringLiteral("Earlier state"));
    chip.setState(kind, text);
    QCOMPARE(chip.isVisible(), visible);
    // A kind given with an empty text is not kept: the chip reports Hidden, just as if that kind
    // had been passed.
    QCOMPARE(chip.kind(), visible ? kind : StatusKind::Hidden);
    if (!visible) {
        QVERIFY(chip.text().isEmpty());
        QVERIFY(!chip.isPulsing());
    }
}

void StatusChipTest::dotColourAndPulsePerKind_data()
{
    QTest::addColumn<StatusKind>("kind");
    QTest::addColumn<QColor>("dot");
    QTest::addColumn<bool>("pulsing");
    QTest::newRow("info") << StatusKind::Info << accentLightColor << false;
    QTest::newRow("working") << StatusKind::Working << warningColor << true;
    QTest::newRow("running") << StatusKind::Running << successColor << true;
    QTest::newRow("done") << StatusKind::Done << successColor << false;
    QTest::newRow("error") << StatusKind::Error << errorColor << false;
    // A value outside the handled kinds must still give a visible, still chip rather than one
    // without a dot colour.
    QTest::newRow("unknown kind looks like info") << StatusKind(7) << accentLightColor << false;
}

void StatusChipTest::dotColourAndPulsePerKind()
{
    QFETCH(StatusKind, kind);
    QFETCH(QColor, dot);
    QFETCH(bool, pulsing);
    StatusChip chip;
    chip.setState(kind, QStringLiteral("State"));
    // The chip is sized to its hint so that pixel (17, 17), next to the middle of its 36 pixel
    // height, falls inside the dot. Pulsing kinds must show the exact colour there as well, so the
    // pulse may not tint the dot's centre.
    chip.resize(chip.sizeHint());
    QCOMPARE(chip.isPulsing(), pulsing);
    const QColor centre = paintedAlone(chip).pixelColor(17, 17);
    QCOMPARE(centre, dot);
}

void StatusChipTest::pulseGoesOnWithoutAJump()
{
    StatusChip chip;
    chip.setState(StatusKind::Working, QStringLiteral("Downloading"));
    // Sets the animation's time by hand instead of waiting, which makes the pulse exactly 0.5. No
    // events are processed before the next check, so a time other than 700 after the change to
    // Running would mean that the animation was restarted.
    chip.pulseAnimation().setCurrentTime(700);
    QCOMPARE(chip.pulse(), 0.5);
    chip.setState(StatusKind::Running, QStringLiteral("Running"));
    QCOMPARE(chip.pulseAnimation().currentTime(), 700);
    chip.setState(StatusKind::Done, QStringLiteral("Done"));
    QVERIFY(!chip.isPulsing());
}

void StatusChipTest::pulseStopsWhileNotSeen()
{
    QWidget window;
    auto *chip = new StatusChip(&window);
    chip->setState(StatusKind::Working, QStringLiteral("Downloading"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(chip->isPulsing());
    // Hiding and showing reach the child during the call, so the pulse is checked at once.
    // Minimising and restoring may be reported by the window system later, hence the retrying
    // checks.
    window.hide();
    QVERIFY(!chip->isPulsing());
    window.show();
    QVERIFY(chip->isPulsing());
    window.showMinimized();
    QTRY_VERIFY(!chip->isPulsing());
    window.showNormal();
    QTRY_VERIFY(chip->isPulsing());
}

void StatusChipTest::clickNeedsALeftReleaseInside_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("clicks");
    QTest::newRow("left inside") << Qt::LeftButton << QPoint(20, 18) << 1;
    QTest::newRow("right inside") << Qt::RightButton << QPoint(20, 18) << 0;
    // The chip is 36 pixels high, so y = 60 lies below it though still inside the 100 pixel high
    // window.
    QTest::newRow("left, dragged out below") << Qt::LeftButton << QPoint(20, 60) << 0;
}

void StatusChipTest::clickNeedsALeftReleaseInside()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, release);
    QFETCH(int, clicks);
    QWidget window;
    window.resize(300, 100);
    auto *chip = new StatusChip(&window);
    chip->setState(StatusKind::Info, QStringLiteral("Ready"));
    int clicked = 0;
    chip->onClick = [&clicked] { ++clicked; };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mousePress(chip, button, {}, QPoint(20, 18));
    // The release goes to the chip itself even when its position is outside, as with a real drag
    // that began on it, so the chip has to check the position.
    QTest::mouseRelease(chip, button, {}, release);
    QCOMPARE(clicked, clicks);
}

QTEST_MAIN(StatusChipTest)
#include "tst_statuschip.moc"
