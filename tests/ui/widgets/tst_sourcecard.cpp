// The new-instance page's source card: its banner is a function of its accent, hovering grows
// and lifts the picture, and every release inside it is one click.
#include "WidgetPicture.h"
#include "ui/widgets/SourceCard.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QPixmap picture()
{
    QPixmap square(64, 64);
    square.fill(Qt::white);
    return square;
}

const QColor green(0x10, 0xb9, 0x81);
const QColor slate(0x94, 0xa3, 0xb8);

} // namespace

class SourceCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a star field that depends on anything but the accent (the title, the moment).
    void accentAloneDecidesTheBanner()
    {
        SourceCard fabric(picture(), green, u"Fabric"_s, u"One"_s, u"Modded"_s, nullptr);
        SourceCard other(picture(), green, u"Other"_s, u"Two"_s, QString(), nullptr);
        SourceCard vanilla(picture(), slate, u"Fabric"_s, u"One"_s, u"Modded"_s, nullptr);
        for (SourceCard *card : {&fabric, &other, &vanilla})
            card->resize(300, 214);
        QCOMPARE(paintedAlone(fabric), paintedAlone(other));
        QVERIFY(largestDifference(paintedAlone(fabric), paintedAlone(vanilla)) > 0);

        const QList<SourceCard::Star> stars = SourceCard::stars(green, 298);
        QCOMPARE(stars.size(), qsizetype(22));
        QCOMPARE(SourceCard::stars(QColor(0x10, 0xb9, 0x81, 40), 298).first().centre,
                 stars.first().centre); // the accent's own alpha does not count
        QVERIFY(SourceCard::stars(slate, 298).first().centre != stars.first().centre);
        for (const SourceCard::Star &star : stars) {
            QVERIFY(star.centre.x() >= 1 && star.centre.x() <= 299);
            QVERIFY(star.centre.y() >= 1 && star.centre.y() <= 1 + SourceCard::bannerHeight);
            QVERIFY(star.radius == 0.8 || star.radius == 1.4);
            QVERIFY(star.alpha >= 40 && star.alpha < 130);
        }
    }

    // Catches a hover that does not reach the picture or the glow.
    void hoverGrowsAndLiftsThePicture()
    {
        const QRectF rest = SourceCard::pictureRect(300, 0);
        const QRectF hovered = SourceCard::pictureRect(300, 1);
        QCOMPARE(rest, QRectF(1 + 149 - 32, 1 + 52 - 32, 64, 64));
        QVERIFY(qFuzzyCompare(hovered.width(), 67.84));
        QVERIFY(qFuzzyCompare(hovered.center().y(), rest.center().y() - 2));
        QCOMPARE(hovered.center().x(), rest.center().x());
        QCOMPARE(SourceCard::glowAlpha(0), 70);
        QCOMPARE(SourceCard::glowAlpha(1), 120);

        SourceCard card(picture(), green, u"Fabric"_s, u"Text"_s, QString(), nullptr);
        card.resize(300, 214);
        const QImage resting = paintedAlone(card);
        sendEnter(card);
        QTRY_COMPARE(card.glowValue(), 1.0);
        QTRY_COMPARE(card.hover.value, 1.0);
        const QImage lifted = paintedAlone(card);
        // The picture's white now reaches a row above where it began.
        const int aboveRest = int(rest.top()) - 2;
        QVERIFY(resting.pixelColor(150, aboveRest) != QColor(Qt::white));
        QCOMPARE(lifted.pixelColor(150, aboveRest), QColor(Qt::white));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&card, &leave);
        QTRY_COMPARE(card.glowValue(), 0.0);
    }

    void clicks_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<int>("calls");
        QTest::newRow("left inside") << Qt::LeftButton << QPoint(150, 150) << 1;
        QTest::newRow("right inside") << Qt::RightButton << QPoint(150, 150) << 1;
        QTest::newRow("released outside") << Qt::LeftButton << QPoint(150, 400) << 0;
    }

    // Catches a click lost on the card's labels, or one counted after the pointer left.
    void clicks()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, release);
        SourceCard card(picture(), green, u"Fabric"_s, u"Text"_s, u"Modded"_s, nullptr);
        card.resize(300, 214);
        int calls = 0;
        card.onClick = [&calls] { ++calls; };
        QTest::mousePress(&card, button, {}, QPoint(150, 150));
        QTest::mouseRelease(&card, button, {}, release);
        QTEST(calls, "calls");
        for (const QLabel *label : card.findChildren<QLabel *>())
            QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // Catches an empty badge drawn as a pill.
    void badgeOnlyWhenGiven()
    {
        SourceCard vanilla(picture(), slate, u"Vanilla"_s, u"Plain"_s, QString(), nullptr);
        SourceCard fabric(picture(), green, u"Fabric"_s, u"Modded"_s, u"Modded"_s, nullptr);
        QCOMPARE(vanilla.findChildren<QLabel *>().size(), qsizetype(2));
        QCOMPARE(fabric.findChildren<QLabel *>().size(), qsizetype(3));
    }
};

QTEST_MAIN(SourceCardTest)
#include "tst_sourcecard.moc"
