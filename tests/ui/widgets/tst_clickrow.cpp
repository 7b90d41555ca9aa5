#include "ui/widgets/ClickRow.h"
#include "ui/widgets/NewsCard.h"

#include <QTest>

// Both clickable surfaces report a click only for a left release inside them.
class ClickRowTest : public QObject
{
    Q_OBJECT

private slots:
    void clickNeedsALeftReleaseInside_data();
    void clickNeedsALeftReleaseInside();
};

void ClickRowTest::clickNeedsALeftReleaseInside_data()
{
    QTest::addColumn<bool>("newsCard");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("clicks");
    for (bool newsCard : {false, true}) {
        const char *name = newsCard ? "news card" : "click row";
        QTest::addRow("%s: left inside", name) << newsCard << Qt::LeftButton << QPoint(50, 20) << 1;
        QTest::addRow("%s: right inside", name) << newsCard << Qt::RightButton << QPoint(50, 20) << 0;
        QTest::addRow("%s: left, dragged out", name) << newsCard << Qt::LeftButton << QPoint(50, 400) << 0;
        QTest::addRow("%s: left, dragged out to the left", name) << newsCard << Qt::LeftButton << QPoint(-3, 20) << 0;
    }
}

void ClickRowTest::clickNeedsALeftReleaseInside()
{
    QFETCH(bool, newsCard);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, release);
    QFETCH(int, clicks);

    QWidget window;
    window.resize(600, 600);
    int clicked = 0;
    QWidget *target = nullptr;
    if (newsCard) {
        auto *card = new NewsCard(QImage(), QStringLiteral("Title"), QStringLiteral("Today"), QStringLiteral("UPDATE"), &window);
        card->onClick = [&clicked] { ++clicked; };
        target = card;
    } else {
        auto *row = new ClickRow(&window);
        row->onClick = [&clicked] { ++clicked; };
        target = row;
    }
    target->setGeometry(100, 100, 300, 172);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mousePress(target, button, {}, QPoint(50, 20));
    QTest::mouseRelease(target, button, {}, release);
    QCOMPARE(clicked, clicks);
}

QTEST_MAIN(ClickRowTest)
#include "tst_clickrow.moc"
