#include "TestEnvironment.h"
#include "WidgetPicture.h"
#include "ui/widgets/RailButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>

class RailButtonTest : public QObject
{
    Q_OBJECT

private slots:
    void hoverFillsTheBackground();
    void checkedShowsNoHover();
    void rightPressStillShrinks();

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

QTEST_MAIN(RailButtonTest)
#include "tst_railbutton.moc"
