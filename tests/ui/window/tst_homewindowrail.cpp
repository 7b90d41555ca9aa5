#include "WindowFixture.h"
#include "core/InstanceEdits.h"
#include "core/Instances.h"
#include "ui/widgets/FirstFrame.h"
#include "ui/widgets/RailInstance.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/InstanceRail.h"
#include "ui/window/pages/LibraryPage.h"

#include <QDir>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int ownInstances = 40;

QStringList listedIds()
{
    QStringList ids;
    for (const Instances::Info &info : Instances::list())
        ids.append(info.id);
    return ids;
}

// The rail's buttons as the player sees them, top to bottom.
QStringList railIds(HomeWindow &window)
{
    QStringList ids;
    for (int i = 0; i < window.rail().layout()->count(); ++i) {
        if (auto *button = dynamic_cast<RailInstance *>(window.rail().layout()->itemAt(i)->widget()))
            ids.append(button->instanceId);
    }
    return ids;
}

QStringList checkedIds(HomeWindow &window)
{
    QStringList ids;
    for (const RailInstance *button : window.rail().buttons()) {
        if (button->isChecked())
            ids.append(button->instanceId);
    }
    return ids;
}

} // namespace

// The sidebar's rail shows only what fits at start-up and fills in afterwards: it must end with
// every instance once, in the store's order, and the stored selection checked.
class HomeWindowRailTest : public QObject
{
    Q_OBJECT

private slots:
    void railFillsAfterStartUp_data();
    void railFillsAfterStartUp();
    void rebuildBeforeTheFillListsEachInstanceOnce();
    void refreshMovesMarksWithTheirInstances();
    void railTellsOfMoreInstances_data();
    void railTellsOfMoreInstances();
};

void HomeWindowRailTest::railFillsAfterStartUp_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown") << true;
    QTest::newRow("never shown") << false;
}

void HomeWindowRailTest::railFillsAfterStartUp()
{
    QFETCH(bool, shown);
    WindowFixture fixture({.mock = false});
    for (int i = 0; i < ownInstances; ++i)
        makeOwnInstance(u"Pack %1"_s.arg(i, 2, 10, QChar(u'0')));
    const QStringList expected = listedIds();
    // Far down the rail, so its button is built after the first frame.
    const QString selected = expected.at(ownInstances - 2);
    Instances::setSelected(selected);

    HomeWindow window;
    QVERIFY(InstanceRail::buttonsWithin(window.height()) < expected.size());
    QCOMPARE(window.rail().buttons().size(), InstanceRail::buttonsWithin(window.height()));
    QCOMPARE(window.selectedInstance().id, selected);
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QTRY_COMPARE(railIds(window), expected);
    QCOMPARE(window.rail().buttons().size(), expected.size());
    QCOMPARE(checkedIds(window), QStringList{selected});
    if (!shown)
        return;
    // Buttons added to the shown rail are shown, each placed below the one before.
    int above = -1;
    for (const RailInstance *button : window.rail().buttons()) {
        QVERIFY2(button->isVisible(), qPrintable(button->instanceId));
        QVERIFY2(button->y() > above, qPrintable(button->instanceId));
        above = button->y();
    }
}

void HomeWindowRailTest::rebuildBeforeTheFillListsEachInstanceOnce()
{
    WindowFixture fixture;
    for (int i = 0; i < ownInstances; ++i)
        makeOwnInstance(u"Pack %1"_s.arg(i, 2, 10, QChar(u'0')));
    const QStringList expected = listedIds();

    HomeWindow window;
    window.rail().rebuild(Instances::list(), -1);
    QCOMPARE(railIds(window), expected);
    // Runs after the window's own fill-in, which has nothing left to add.
    bool filled = false;
    afterFirstFrame(window.centralWidget(), [&filled] { filled = true; });
    QTRY_VERIFY(filled);
    QCOMPARE(railIds(window), expected);
    QCOMPARE(window.rail().buttons().size(), expected.size());
    QCOMPARE(checkedIds(window), QStringList{Instances::mainId()});
}

// A refresh reuses the rail's buttons, so each one must take on the instance now at its place:
// its name, its click, its checked and running marks. An instance removed above a running one
// shifts every button below it.
void HomeWindowRailTest::refreshMovesMarksWithTheirInstances()
{
    WindowFixture fixture;
    QStringList own;
    for (int i = 0; i < 6; ++i)
        own.append(makeOwnInstance(u"Pack %1"_s.arg(i)));
    HomeWindow window;
    window.rail().rebuild(Instances::list(), -1);
    const QString removed = own.at(1);
    const QString renamed = own.at(2);
    const QString running = own.at(3);
    const QString selected = own.at(4);
    window.selectInstance(selected, false);
    addStandInRun(window, running);
    window.rail().syncSelection();
    const RailInstance *firstButton = window.rail().buttons().first();

    QVERIFY(QDir(Instances::instancesDir() + u'/' + removed).removeRecursively());
    QVERIFY(Instances::setNameAndIcon(renamed, u"Renamed"_s, QString()));
    const QString added = makeOwnInstance(u"Pack 9"_s);
    window.refreshInstanceViews(QString());

    const QStringList expected = listedIds();
    QVERIFY(!expected.contains(removed));
    QVERIFY(expected.contains(added));
    QCOMPARE(railIds(window), expected);
    QCOMPARE(window.rail().buttons().size(), expected.size());
    QCOMPARE(window.rail().buttons().first(), firstButton);
    QCOMPARE(checkedIds(window), QStringList{selected});
    for (const RailInstance *button : window.rail().buttons()) {
        QCOMPARE(button->running, button->instanceId == running);
        if (button->instanceId == renamed)
            QCOMPARE(button->accessibleName(), u"Renamed"_s);
    }
    // The button now at the removed instance's place picks what it shows now.
    RailInstance *shifted = window.rail().buttons().at(expected.indexOf(renamed));
    shifted->click();
    QCOMPARE(window.selectedInstance().id, renamed);
    QCOMPARE(checkedIds(window), QStringList{renamed});
}

void HomeWindowRailTest::railTellsOfMoreInstances_data()
{
    QTest::addColumn<int>("own");
    QTest::addColumn<QSize>("size");
    QTest::newRow("main only, smallest") << 0 << QSize(960, 640);
    QTest::newRow("a dozen, smallest") << 12 << QSize(960, 640);
    QTest::newRow("a dozen, opening size") << 12 << QSize(1180, 740);
    QTest::newRow("forty, large") << ownInstances << QSize(1920, 1080);
}

// Catches a rail that shows a few instance buttons with no sign that more exist: the button
// under it counts the instances it does not show whole and opens the Library.
void HomeWindowRailTest::railTellsOfMoreInstances()
{
    QFETCH(int, own);
    QFETCH(QSize, size);
    WindowFixture fixture;
    for (int i = 0; i < own; ++i)
        makeOwnInstance(u"Pack %1"_s.arg(i, 2, 10, QChar(u'0')));
    const qsizetype listed = listedIds().size();
    HomeWindow window;
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.rail().buttons().size(), listed);
    auto *more = window.findChild<QPushButton *>(u"halvoranRailMore"_s);
    QVERIFY(more);

    // What the player sees whole in the rail's scroll area.
    const auto hiddenNow = [&window] {
        qsizetype hidden = 0;
        for (const RailInstance *button : window.rail().buttons()) {
            const QWidget *viewport = button->parentWidget()->parentWidget();
            const QRect shown(button->mapTo(viewport, QPoint()), button->size());
            if (!viewport->rect().contains(shown))
                ++hidden;
        }
        return hidden;
    };
    QTRY_COMPARE(more->isVisible(), hiddenNow() > 0);
    if (own == 0) {
        QCOMPARE(hiddenNow(), 0);
        return;
    }
    QVERIFY(hiddenNow() > 0);
    QTRY_COMPARE(more->text(), u"+%1"_s.arg(hiddenNow()));
    QCOMPARE(window.rail().hiddenCount(), hiddenNow());
    more->click();
    QCOMPARE(window.pageStack()->currentWidget(), window.libraryPage());
}

QTEST_MAIN(HomeWindowRailTest)
#include "tst_homewindowrail.moc"
