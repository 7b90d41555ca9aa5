// The window's page table: lazy building, which page shows, and refreshes on every showing.
#include "ui/window/PageTable.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Three pages, each counting its builds and its refreshes.
struct Counted {
    // Members are destroyed in reverse order, so the table goes first and the stack, which owns
    // the built pages as their parent, goes last.
    QStackedWidget stack;
    QHash<QString, int> builds;
    QHash<QString, int> refreshes;
    std::unique_ptr<PageTable> table;

    Counted()
    {
        QList<PageTable::Page> rows;
        for (const QString &key : {u"first"_s, u"second"_s, u"third"_s}) {
            // Both callbacks copy the key, because the loop's reference is gone by the time they
            // run, and reach the counters through this, so a Counted has to stay where it was
            // built.
            rows.append({key,
                         [this, key] {
                             ++builds[key];
                             auto *page = new QWidget(&stack);
                             // The name lets a test ask the stack itself which page is on top,
                             // apart from what the table reports.
                             page->setObjectName(key);
                             return page;
                         },
                         [this, key] { ++refreshes[key]; }});
        }
        // Comes last because the constructor already builds the first page, which writes to the
        // counters and parents a widget to the stack.
        table = std::make_unique<PageTable>(&stack, rows);
    }
};

} // namespace

class PageTableTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheKeyAsked_data();
    void showsTheKeyAsked();
    void buildsEachPageOnceWhenFirstNeeded();
    void aBuilderAskingForItsOwnPageDoesNotLoop();
};

void PageTableTest::showsTheKeyAsked_data()
{
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("currentKey");
    QTest::newRow("nothing shown yet: the first page") << QStringList() << u"first"_s;
    QTest::newRow("a later page") << QStringList{u"third"_s} << u"third"_s;
    QTest::newRow("the last one shown wins") << QStringList{u"third"_s, u"second"_s} << u"second"_s;
    // Catches an unknown key that leaves the stack where it was while the table says otherwise.
    QTest::newRow("an unknown key shows the first page")
        << QStringList{u"third"_s, u"nowhere"_s} << u"first"_s;
    // "Third" matches no key, so it counts as unknown: the stack goes from second back to first
    // instead of staying.
    QTest::newRow("keys are case-sensitive") << QStringList{u"second"_s, u"Third"_s} << u"first"_s;
}

void PageTableTest::showsTheKeyAsked()
{
    QFETCH(QStringList, shown);
    QFETCH(QString, currentKey);
    Counted pages;
    for (const QString &key : std::as_const(shown))
        pages.table->show(key);
    QCOMPARE(pages.table->currentKey(), currentKey);
    QCOMPARE(pages.stack.currentWidget()->objectName(), currentKey);
    for (const QString &key : {u"first"_s, u"second"_s, u"third"_s})
        QCOMPARE(pages.table->isShowing(key), key == currentKey);
}

void PageTableTest::buildsEachPageOnceWhenFirstNeeded()
{
    Counted pages;
    // Comparing the whole hash also proves that the other two builders have not run, since a key
    // is only inserted by a build.
    QCOMPARE(pages.builds, (QHash<QString, int>{{u"first"_s, 1}}));
    // All three pages have their place in the stack from the start, though just one is built.
    QCOMPARE(pages.stack.count(), 3);

    QWidget *second = pages.table->ensure(u"second"_s);
    QCOMPARE(second->objectName(), u"second"_s);
    // Built, not shown: no refresh, and the stack stays on the first page.
    QCOMPARE(pages.refreshes.value(u"second"_s), 0);
    QVERIFY(pages.table->isShowing(u"first"_s));

    pages.table->show(u"second"_s);
    pages.table->show(u"second"_s);
    QCOMPARE(pages.table->ensure(u"second"_s), second);
    QCOMPARE(pages.builds.value(u"second"_s), 1);
    // Showing the page that is already current refreshes it again: two shows give 2, and the calls
    // to ensure() add nothing.
    QCOMPARE(pages.refreshes.value(u"second"_s), 2);
    QCOMPARE(pages.builds.value(u"third"_s), 0);
    // Unlike show(), ensure() does not fall back to the first page for an unknown key.
    QCOMPARE(pages.table->ensure(u"nowhere"_s), nullptr);
}

void PageTableTest::aBuilderAskingForItsOwnPageDoesNotLoop()
{
    QStackedWidget stack;
    std::unique_ptr<PageTable> table;
    QWidget *seenWhileBuilding = nullptr;
    // "home" comes first because the first page is built inside the constructor, while the table
    // pointer is still null; "late" uses that pointer and so must be built later.
    const QList<PageTable::Page> rows{
        {u"home"_s, [&stack] { return new QWidget(&stack); }, {}},
        {u"late"_s,
         [&] {
             // Asks for the page whose builder is still running, which would recurse without end
             // if ensure() called the builder again.
             seenWhileBuilding = table->ensure(u"late"_s);
             return new QLabel(&stack);
         },
         {}},
    };
    table = std::make_unique<PageTable>(&stack, rows);
    table->show(u"late"_s);
    // The nested call got a widget, not null, although the label did not exist yet.
    QVERIFY(seenWhileBuilding);
    // The label type tells the builder's own result from whatever the nested call was given.
    QVERIFY(qobject_cast<QLabel *>(stack.currentWidget()));
    QCOMPARE(table->currentKey(), u"late"_s);
}

QTEST_MAIN(PageTableTest)
#include "tst_pagetable.moc"
