/*
 * Checks how a card's look depends on its hover value and its selected flag, and when the pointer
 * may start the hover animation. The look tests write the hover value directly and compare
 * pictures, so no timing is involved. The last test sends an enter event and lets the animation
 * run.
 */
#include "WidgetPicture.h"
#include "ui/widgets/CardFrame.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>

class CardFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void selectedIgnoresHover();
    void hoverChangesTheLook();
    void hoverNeedsHoverable();
};

void CardFrameTest::selectedIgnoresHover()
{
    CardFrame card;
    card.resize(200, 80);
    card.selected = true;
    const QImage resting = paintedAlone(card);
    card.hover.value = 1;
    QCOMPARE(paintedAlone(card), resting);
}

void CardFrameTest::hoverChangesTheLook()
{
    CardFrame card;
    card.resize(200, 80);
    const QImage resting = paintedAlone(card);
    card.hover.value = 1;
    const QImage hovered = paintedAlone(card);
    // (100, 40) is the middle of the 200 by 80 card, away from its edges.
    QVERIFY(hovered.pixelColor(100, 40).alpha() > resting.pixelColor(100, 40).alpha());
}

void CardFrameTest::hoverNeedsHoverable()
{
    CardFrame plain;
    sendEnter(plain);
    QCOMPARE(plain.hover.animation.state(), QAbstractAnimation::Stopped);
    QCOMPARE(plain.hover.value, 0.0);

    CardFrame hoverable;
    hoverable.hoverable = true;
    setupAnimation(hoverable.hover, &hoverable, 160, QEasingCurve::OutCubic);
    sendEnter(hoverable);
    // Polls, because the value only reaches 1 after the 160 ms animation.
    QTRY_COMPARE(hoverable.hover.value, 1.0);
}

QTEST_MAIN(CardFrameTest)
#include "tst_cardframe.moc"
