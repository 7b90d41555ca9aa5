#include "WidgetPicture.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/ToggleSwitch.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

using Pages::ToggleSwitch;

class ToggleSwitchTest : public QObject
{
    Q_OBJECT

private slots:
    void knobPlaceAndColour_data();
    void knobPlaceAndColour();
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
