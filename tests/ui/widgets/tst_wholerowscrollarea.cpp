// The scroll area of whole rows: at any height and scroll position it shows rows whole or not at
// all, as many as fit.
#include "ui/widgets/WholeRowScrollArea.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int rowCount = 12;
constexpr WholeRowScrollArea::Rows rows{.height = 48, .spacing = 6, .margin = 4};

struct Rail {
    explicit Rail(int height)
        : area(rows)
    {
        auto *content = new QWidget(&area);
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(rows.margin, rows.margin, rows.margin, rows.margin);
        column->setSpacing(rows.spacing);
        column->setAlignment(Qt::AlignTop);
        for (int i = 0; i < rowCount; ++i) {
            auto *row = new QPushButton(QString::number(i), content);
            row->setFixedSize(rows.height, rows.height);
            column->addWidget(row);
            buttons.append(row);
        }
        area.setWidget(content);
        area.resize(rows.height + 2 * rows.margin, height);
        area.show();
    }

    // The rows seen whole; -1 when one is cut.
    int wholeRowsSeen() const
    {
        const QRect view = area.viewport()->rect();
        int whole = 0;
        for (const QPushButton *row : buttons) {
            const QRect at(row->mapTo(area.viewport(), QPoint()), row->size());
            if (view.contains(at))
                ++whole;
            else if (view.intersects(at))
                return -1;
        }
        return whole;
    }

    void wheel(int angle)
    {
        const QPointF at(10, 10);
        QWheelEvent event(at, area.viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area.viewport(), &event);
    }

    WholeRowScrollArea area;
    QList<QPushButton *> buttons;
};

} // namespace

class WholeRowScrollAreaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsShowWholeOrNotAtAll_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("fitting");
        QTest::newRow("too low for one") << 50 << 0;
        QTest::newRow("one") << 56 << 1;
        QTest::newRow("one and most of another") << 105 << 1;
        QTest::newRow("two") << 110 << 2;
        QTest::newRow("five and most of another") << 320 << 5;
        QTest::newRow("all") << 700 << rowCount;
    }

    // Catches a row cut at the viewport's edge, at rest and after the wheel, the page keys and a
    // jump to a row, and a "+N" that could not trust the rows it sees.
    void rowsShowWholeOrNotAtAll()
    {
        QFETCH(int, height);
        QFETCH(int, fitting);
        Rail rail(height);
        QVERIFY(QTest::qWaitForWindowExposed(&rail.area));
        QCOMPARE(rail.area.rowsShown(), fitting);
        QCOMPARE(rail.wholeRowsSeen(), fitting);

        QScrollBar *bar = rail.area.verticalScrollBar();
        const bool scrolls = fitting < rowCount;
        rail.wheel(-120);
        QCOMPARE(bar->value(), scrolls ? 54 : 0);
        // A touchpad's small turns add up to a row.
        for (int i = 0; i < 3; ++i)
            rail.wheel(-40);
        QCOMPARE(bar->value(), scrolls ? std::min(108, bar->maximum()) : 0);
        QCOMPARE(rail.wholeRowsSeen(), fitting);
        QTest::keyClick(&rail.area, Qt::Key_PageDown);
        QCOMPARE(rail.wholeRowsSeen(), fitting);
        for (int row : {9, 0, rowCount - 1, 3}) {
            rail.area.showRow(rail.buttons.at(row));
            QCOMPARE(rail.wholeRowsSeen(), fitting);
            if (fitting > 0) {
                const QRect at(rail.buttons.at(row)->mapTo(rail.area.viewport(), QPoint()),
                               rail.buttons.at(row)->size());
                QVERIFY(rail.area.viewport()->rect().contains(at.adjusted(0, -rows.margin, 0, rows.margin)));
            }
        }
    }
};

QTEST_MAIN(WholeRowScrollAreaTest)
#include "tst_wholerowscrollarea.moc"
