#include "WidgetPicture.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/ToggleSwitch.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

class ToggleSwitchTest : public QObject
{
    Q_OBJECT

private slots:
    void knobPlaceAndColour_data();
    void knobPlaceAndColour();
    void disabledLooksDimmed_data();
    void disabledLooksDimmed();
    void setCheckedSlidesTheKnob();
    void setWithoutAnimationPutsTheKnobInPlace();
};

void ToggleSwitchTest::knobPlaceAndColour_data()
{
    QTest::addColumn<double>("t");
    QTest::newRow("off") << 0.0;
    QTest::newRow("half way") << 0.5;
    QTest::newRow("on") << 1.0;
}

void ToggleSwitchTest::knobPlaceAndColour()
{
    QFETCH(double, t);
    ToggleSwitch toggle;
    toggle.setKnobPosition(t);
    const QImage image = paintedAlone(toggle);

    // Knob of diameter 16 from x = 4 (off) to x = 22 (on), 4 px from the top.
    const int centreX = int(4 + 18 * t + 8);
    QCOMPARE(image.pixelColor(centreX, 12).rgba(), mixColor(QColor(0xbe, 0xbf, 0xc8), Qt::white, t).rgba());
}

void ToggleSwitchTest::disabledLooksDimmed_data()
{
    knobPlaceAndColour_data();
}

// Catches a disabled switch that still looks like one to click: its knob and its track are
// darker than the enabled switch's in the same position.
void ToggleSwitchTest::disabledLooksDimmed()
{
    QFETCH(double, t);
    ToggleSwitch toggle;
    toggle.setKnobPosition(t);
    // As seen: over the window's colour.
    const auto seen = [&toggle] {
        QImage image(toggle.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(windowColor);
        toggle.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage enabled = seen();
    toggle.setEnabled(false);
    const QImage disabled = seen();

    const int knobX = int(4 + 18 * t + 8);
    const int trackX = t < 0.5 ? 34 : 8; // the track's far end, away from the knob
    for (const QPoint point : {QPoint(knobX, 12), QPoint(trackX, 12)}) {
        const QColor before = enabled.pixelColor(point);
        const QColor after = disabled.pixelColor(point);
        QVERIFY2(after.lightness() < before.lightness(), qPrintable(after.name(QColor::HexArgb)));
    }

    toggle.setEnabled(true);
    QCOMPARE(seen(), enabled);
}

void ToggleSwitchTest::setCheckedSlidesTheKnob()
{
    ToggleSwitch toggle;
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    toggle.setChecked(true);
    QCOMPARE(toggled.size(), 1);
    QVERIFY(toggle.knobPosition() < 1.0);
    QTRY_COMPARE(toggle.knobPosition(), 1.0);
    toggle.setChecked(false);
    QTRY_COMPARE(toggle.knobPosition(), 0.0);
}

void ToggleSwitchTest::setWithoutAnimationPutsTheKnobInPlace()
{
    ToggleSwitch toggle;
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    toggle.setCheckedWithoutAnimation(true);
    QVERIFY(toggle.isChecked());
    QCOMPARE(toggle.knobPosition(), 1.0);
    QCOMPARE(toggled.size(), 0);

    // A slide under way is stopped, not left to pull the knob back.
    toggle.setChecked(false);
    toggle.setCheckedWithoutAnimation(true);
    QTest::qWait(0);
    QCOMPARE(toggle.knobPosition(), 1.0);
}

QTEST_MAIN(ToggleSwitchTest)
#include "tst_toggleswitch.moc"
