#include "ui/widgets/LazyColumn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int itemCount = 300;
constexpr int itemHeight = 60;
constexpr int spacing = 4;

// A scrolling page with a heading above a long lazy column, as the instance page holds its
// content list.
struct Page {
    QScrollArea area;
    LazyColumn *column = nullptr;
    QList<int> made;

    Page()
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *heading = new QLabel(u"Heading"_s, content);
        heading->setFixedHeight(200);
        layout->addWidget(heading);
        column = new LazyColumn(
            itemCount, itemHeight, spacing,
            [this](int index, QWidget *parent) {
                made.append(index);
                return new QLabel(u"Item %1"_s.arg(index), parent);
            },
            content);
        layout->addWidget(column);
        area.setWidgetResizable(true);
        area.setWidget(content);
        area.resize(400, 500);
    }
};

} // namespace

class LazyColumnTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only the rows in the page's view are made: a list of hundreds must not cost hundreds of
    // widgets, and a row scrolled into view must get its widget (a column that missed the page's
    // scrolling would show gaps).
    void rowsAreMadeAsThePageScrolls()
    {
        Page page;
        page.area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.area));
        QCOMPARE(page.column->height(), itemCount * (itemHeight + spacing) - spacing);
        QTRY_VERIFY(page.column->madeItem(0));
        QVERIFY(page.made.size() < itemCount / 10);

        const int target = 200;
        const int targetTop = page.column->y() + target * (itemHeight + spacing);
        page.area.verticalScrollBar()->setValue(targetTop);
        QWidget *row = page.column->madeItem(target);
        QVERIFY(row);
        QCOMPARE(row->geometry(), QRect(0, target * (itemHeight + spacing),
                                        page.column->width(), itemHeight));
        QVERIFY(row->isVisible());
        QVERIFY(page.made.size() < itemCount / 5);
        QCOMPARE(page.made.count(target), 1);

        // Scrolling back makes nothing twice.
        page.area.verticalScrollBar()->setValue(0);
        QCOMPARE(page.made.count(0), 1);
    }

    // Rows that are slow to make come a slice per turn of the event loop, so a screenful of
    // them never holds the GUI thread in one go; in the end every row in view is there.
    void slowRowsComeInSlices()
    {
        QList<int> made;
        QWidget page;
        auto *column = new LazyColumn(
            itemCount, itemHeight, spacing,
            [&made](int index, QWidget *parent) {
                made.append(index);
                QElapsedTimer cost;
                cost.start();
                while (cost.elapsed() < 5) {
                }
                return new QLabel(u"Item %1"_s.arg(index), parent);
            },
            &page);
        QVERIFY(!made.isEmpty());
        QVERIFY(made.size() < 10);
        QTRY_VERIFY(column->madeItem(9));
    }

    // Before the page is shown, its first row is there to read at once and the rest of what a
    // screen would show comes on the following turns, without the page being shown.
    void unshownColumnMakesAScreenful()
    {
        Page page;
        QVERIFY(page.column->madeItem(0));
        const int onScreen =
            page.area.screen()->availableGeometry().height() / (itemHeight + spacing);
        QTRY_VERIFY(page.column->madeItem(onScreen - 1));
        QVERIFY(!page.area.isVisible());
        QVERIFY(page.made.size() < itemCount);
    }

    // A taller window uncovers rows no scroll bar announced; they are made after the paint.
    void aTallerWindowMakesTheUncoveredRows()
    {
        Page page;
        const int pitch = itemHeight + spacing;
        // The first row below what the column makes before it is shown.
        const int beyond = page.area.screen()->availableGeometry().height() / pitch + 2;
        page.area.resize(400, 300);
        page.area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.area));
        QTRY_VERIFY(page.column->madeItem(0));
        QVERIFY(!page.column->madeItem(beyond));
        page.area.resize(400, 300 + (beyond + 2) * pitch);
        QTRY_VERIFY(page.column->madeItem(beyond));
    }

    // Catches rows the keyboard cannot reach: Tab goes through the controls of every row in the
    // column's order, those not made yet too, and Backtab back, each control scrolled into view.
    // Past its ends the column leaves for the controls before and after it, and comes back at its
    // ends, though the rows were made out of order when the page was scrolled to its end first.
    void tabWalksEveryRowInOrder()
    {
        QScrollArea area;
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *search = new QPushButton(u"Search"_s, content);
        layout->addWidget(search);
        constexpr int rows = 40;
        auto *column = new LazyColumn(
            rows, itemHeight, spacing,
            [](int index, QWidget *parent) -> QWidget * {
                auto *row = new QWidget(parent);
                auto *buttons = new QHBoxLayout(row);
                if (index == 5) // a row with nothing to press
                    return row;
                auto *update = new QPushButton(u"Update %1"_s.arg(index), row);
                update->setEnabled(index != 7);
                buttons->addWidget(update);
                buttons->addWidget(new QPushButton(u"Remove %1"_s.arg(index), row));
                return row;
            },
            content);
        layout->addWidget(column);
        auto *after = new QPushButton(u"After"_s, content);
        layout->addWidget(after);
        area.setWidgetResizable(true);
        area.setWidget(content);
        area.resize(400, 300);
        area.show();
        QApplication::setActiveWindow(&area);
        QVERIFY(QTest::qWaitForWindowActive(&area));
        QScrollBar *bar = area.verticalScrollBar();
        QTRY_VERIFY(column->madeItem(0));
        bar->setValue(bar->maximum());
        bar->setValue(0);

        QStringList expected;
        for (int i = 0; i < rows; ++i) {
            if (i != 5 && i != 7)
                expected.append(u"Update %1"_s.arg(i));
            if (i != 5)
                expected.append(u"Remove %1"_s.arg(i));
        }
        const auto focusedText = [&area]() -> QString {
            auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
            if (!button)
                return QString();
            const QRect inView(button->mapTo(area.viewport(), QPoint()), button->size());
            return area.viewport()->rect().contains(inView) ? button->text() : u"out of view"_s;
        };
        search->setFocus();
        QStringList walked;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked.append(focusedText());
        }
        QCOMPARE(walked, expected);
        QStringList back;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            back.append(focusedText());
        }
        QCOMPARE(back, (QStringList{u"Update 39"_s, u"Remove 38"_s, u"Update 38"_s, u"Remove 37"_s}));

        const auto keyFrom = [&focusedText](QPushButton *from, Qt::Key key) {
            from->setFocus();
            QTest::keyClick(from, key);
            return focusedText();
        };
        QPushButton *first = nullptr;
        QPushButton *last = nullptr;
        for (QPushButton *button : column->findChildren<QPushButton *>()) {
            first = button->text() == "Update 0"_L1 ? button : first;
            last = button->text() == "Remove 39"_L1 ? button : last;
        }
        QVERIFY(first && last);
        QCOMPARE(keyFrom(last, Qt::Key_Tab), u"After"_s);
        QCOMPARE(keyFrom(first, Qt::Key_Backtab), u"Search"_s);
        bar->setValue(0);
        QCOMPARE(keyFrom(after, Qt::Key_Backtab), u"Remove 39"_s);
        bar->setValue(bar->maximum());
        QCOMPARE(keyFrom(search, Qt::Key_Tab), u"Update 0"_s);
    }
};

QTEST_MAIN(LazyColumnTest)
#include "tst_lazycolumn.moc"
