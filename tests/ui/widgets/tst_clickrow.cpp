/*
 * Drives a click row, a hover row and a news card with simulated mouse and keyboard input and
 * counts the calls to their onClick. The mouse test presses inside a surface and varies the button
 * and the release point. The keyboard test builds each surface through a factory, puts it after a
 * push button in a layout, and moves focus to it with Tab before sending the key. Both need a
 * window that is really shown, and the keyboard test also needs it active.
 */
#include "ui/widgets/ClickRow.h"
#include "ui/widgets/HoverRow.h"
#include "ui/widgets/NewsCard.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

// The clickable surfaces report a click only for a left release inside them or for the keys
// that choose a focused control.
class ClickRowTest : public QObject
{
    Q_OBJECT

private slots:
    void clickNeedsALeftReleaseInside_data();
    void clickNeedsALeftReleaseInside();
    void surfacesAnswerTheKeyboard_data();
    void surfacesAnswerTheKeyboard();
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
        // The surface is 300 by 172, so y = 400 lies below it; in the window that point is (150,
        // 500), still inside the 600 by 600 area.
        QTest::addRow("%s: left, dragged out", name) << newsCard << Qt::LeftButton << QPoint(50, 400) << 0;
        // A negative x catches a bounds check that only compares against the width and height.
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
    // The press is always inside the surface, so the row's button and release point alone decide
    // the outcome.
    QTest::mousePress(target, button, {}, QPoint(50, 20));
    QTest::mouseRelease(target, button, {}, release);
    QCOMPARE(clicked, clicks);
}

using MakeRow = std::function<QWidget *(QWidget *parent, int &clicks)>;

void ClickRowTest::surfacesAnswerTheKeyboard_data()
{
    QTest::addColumn<MakeRow>("make");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("clicks");
    // The inner lambda's reference binds to the caller's counter, not to the parameter, so it
    // stays valid after the factory returns. The counter must outlive every click on the row.
    const MakeRow clickRow = [](QWidget *parent, int &clicks) -> QWidget * {
        auto *row = new ClickRow(parent);
        row->onClick = [&clicks] { ++clicks; };
        return row;
    };
    const MakeRow hoverRow = [](QWidget *parent, int &clicks) -> QWidget * {
        auto *row = new HoverRow(parent);
        row->onClick = [&clicks] { ++clicks; };
        return row;
    };
    const MakeRow newsCard = [](QWidget *parent, int &clicks) -> QWidget * {
        auto *card = new NewsCard(QImage(), QStringLiteral("Title"), QStringLiteral("Today"),
                                  QStringLiteral("UPDATE"), parent);
        card->onClick = [&clicks] { ++clicks; };
        return card;
    };
    for (const auto &[name, make] : {std::pair{"click row", clickRow}, std::pair{"hover row", hoverRow},
                                     std::pair{"news card", newsCard}}) {
        QTest::addRow("%s: Space", name) << make << int(Qt::Key_Space) << 0 << 1;
        QTest::addRow("%s: Return", name) << make << int(Qt::Key_Return) << 0 << 1;
        // The keypad's Enter arrives with KeypadModifier set, so a surface that refused every
        // modifier would fail here, while one that ignored them all would fail the Ctrl+Return
        // row.
        QTest::addRow("%s: keypad Enter", name) << make << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::addRow("%s: Ctrl+Return", name) << make << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
        QTest::addRow("%s: a letter", name) << make << int(Qt::Key_A) << 0 << 0;
    }
}

// Catches a surface only the mouse can use: Tab reaches it between its neighbours (a click does
// not focus it), and the keys that choose a control click it.
void ClickRowTest::surfacesAnswerTheKeyboard()
{
    QFETCH(MakeRow, make);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, clicks);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QPushButton(QStringLiteral("Before"), &window);
    layout->addWidget(before);
    int clicked = 0;
    // Created after the first button, which puts it next in the default Tab order.
    QWidget *row = make(&window, clicked);
    row->setMinimumHeight(40);
    layout->addWidget(row);
    window.show();
    // A widget only reports focus while its window is active, so the hasFocus checks below depend
    // on this and on the wait.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    // Proves that onClick is connected before any key is sent; a row expecting no key click would
    // otherwise pass on a dead surface.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicked, 1);
    QVERIFY(before->hasFocus());
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(row->hasFocus());
    QTest::keyClick(row, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The mouse click above already counted one, so Space must give 2 and Ctrl+Return must leave
    // 1.
    QCOMPARE(clicked, 1 + clicks);
}

QTEST_MAIN(ClickRowTest)
#include "tst_clickrow.moc"
