#include "TestEnvironment.h"
#include "WidgetPicture.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/RailButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>

#include <algorithm>

class RailButtonTest : public QObject
{
    Q_OBJECT

private slots:
    void hoverFillsTheBackground();
    void checkedShowsNoHover();
    void rightPressStillShrinks();
    void disabledLooksOutOfReach();

private:
    TestEnvironment m_environment; // keeps the icon cache out of the user's
};

void RailButtonTest::hoverFillsTheBackground()
{
    RailButton button(QStringLiteral("Home"), QStringLiteral("home"));
    QCOMPARE(button.toolTip(), QStringLiteral("Home"));
    QCOMPARE(paintedAlone(button).pixelColor(6, 24).alpha(), 0);
    sendEnter(button);
    QTRY_VERIFY(paintedAlone(button).pixelColor(6, 24).alpha() >= 13);
}

void RailButtonTest::checkedShowsNoHover()
{
    // Hovered and checked ends up looking exactly like checked alone.
    RailButton hovered(QStringLiteral("Home"), QStringLiteral("home"));
    RailButton resting(QStringLiteral("Home"), QStringLiteral("home"));
    for (RailButton *button : {&hovered, &resting}) {
        button->setCheckable(true);
        button->setChecked(true);
    }
    sendEnter(hovered);
    QTRY_COMPARE(paintedAlone(hovered), paintedAlone(resting));
    QCOMPARE(paintedAlone(hovered).pixelColor(6, 24).alpha(), 0);
}

void RailButtonTest::rightPressStillShrinks()
{
    RailButton button(QStringLiteral("Home"), QStringLiteral("home"));
    sendEnter(button);
    QTRY_VERIFY(paintedAlone(button).pixelColor(2, 24).alpha() > 0);
    QTest::mousePress(&button, Qt::RightButton, {}, QPoint(24, 24));
    // Scaled by 94 % about the centre, the hover fill leaves the outer column.
    QTRY_COMPARE(paintedAlone(button).pixelColor(2, 24).alpha(), 0);
    QTest::mouseRelease(&button, Qt::RightButton, {}, QPoint(24, 24));
}

namespace {

// The brightest channel of any pixel the button drew over nothing, 0 to 255: a pixel drawn half
// transparent counts half as bright.
int brightest(const QImage &picture)
{
    int value = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb premultiplied = picture.pixel(x, y);
            value = std::max({value, qRed(premultiplied), qGreen(premultiplied), qBlue(premultiplied)});
        }
    }
    return value;
}

} // namespace

// Catches page buttons that look and hover as live while they do nothing: disabled, a hovered
// button shows no hover fill and icons no brighter than the theme's disabled colour, the current
// page's dimmed too, with no pointing hand; enabled again under the mouse, the hover is back.
void RailButtonTest::disabledLooksOutOfReach()
{
    RailButton hovered(QStringLiteral("Home"), QStringLiteral("home"));
    RailButton current(QStringLiteral("Home"), QStringLiteral("home"));
    current.setCheckable(true);
    current.setChecked(true);
    const int liveCurrent = brightest(paintedAlone(current));
    sendEnter(hovered);
    QTRY_VERIFY(paintedAlone(hovered).pixelColor(6, 24).alpha() >= 13);

    hovered.setEnabled(false);
    current.setEnabled(false);
    const QImage disabled = paintedAlone(hovered);
    QCOMPARE(disabled.pixelColor(6, 24).alpha(), 0);
    QVERIFY2(brightest(disabled) <= dimTextColor.value() + 1, qPrintable(QString::number(brightest(disabled))));
    QVERIFY(brightest(paintedAlone(current)) < liveCurrent);
    QCOMPARE(hovered.cursor().shape(), Qt::ArrowCursor);

    hovered.setEnabled(true);
    QVERIFY(paintedAlone(hovered).pixelColor(6, 24).alpha() >= 13);
    QCOMPARE(hovered.cursor().shape(), Qt::PointingHandCursor);
}

QTEST_MAIN(RailButtonTest)
#include "tst_railbutton.moc"
