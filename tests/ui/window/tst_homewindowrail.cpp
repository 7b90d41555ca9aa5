#include "WindowFixture.h"
#include "core/InstanceEdits.h"
#include "core/Instances.h"
#include "ui/widgets/FirstFrame.h"
#include "ui/widgets/KeyboardFocusRing.h"
#include "ui/widgets/RailInstance.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/InstanceRail.h"
#include "ui/window/pages/InstancePage.h"
#include "ui/window/pages/LibraryPage.h"

#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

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

// Whether the instance's rail button shows whole in the rail's scroll area.
bool shownWhole(HomeWindow &window, const QString &instanceId)
{
    for (const RailInstance *button : window.rail().buttons()) {
        if (button->instanceId != instanceId)
            continue;
        const QWidget *viewport = button->parentWidget()->parentWidget();
        return viewport->rect().contains(QRect(button->mapTo(viewport, QPoint()), button->size()));
    }
    return false;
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
    void railIsOneTabStopWalkedByArrows();
    void tabOntoTheRailShowsTheSelectedWhole_data();
    void tabOntoTheRailShowsTheSelectedWhole();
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
    // Whether the sidebar has room for its page buttons and one instance button at all.
    QTest::addColumn<bool>("roomForOne");
    QTest::newRow("main only, smallest") << 0 << QSize(960, 640) << true;
    QTest::newRow("a dozen, smallest") << 12 << QSize(960, 640) << true;
    QTest::newRow("a dozen, a little taller") << 12 << QSize(960, 671) << true;
    QTest::newRow("a dozen, opening size") << 12 << QSize(1180, 740) << true;
    QTest::newRow("thirty-four, opening size") << 34 << QSize(1180, 740) << true;
    QTest::newRow("forty, large") << ownInstances << QSize(1920, 1080) << true;
    QTest::newRow("forty, tall") << ownInstances << QSize(1920, 1400) << true;
    // The room a window has on a screen, at a scale: the screen divided by the scale, less the
    // title bar and borders.
    QTest::newRow("thirty-four, 1920 x 1200 at scale 2") << 34 << QSize(944, 560) << true;
    QTest::newRow("main only, 1920 x 1200 at scale 2") << 0 << QSize(944, 560) << true;
    QTest::newRow("thirty-four, 1080p at 175 %") << 34 << QSize(1081, 577) << true;
    QTest::newRow("thirty-four, 1080p at 225 %") << 34 << QSize(837, 440) << true;
    QTest::newRow("thirty-four, a little more room") << 34 << QSize(624, 420) << true;
    // Below the page buttons' own height: the rail has no room left.
    QTest::newRow("thirty-four, 1280 x 800 at scale 2") << 34 << QSize(624, 360) << false;
}

// Catches a rail that shows a few instance buttons with no sign that more exist, or a button cut
// in half above that sign: each button shows whole or not at all, and the button under the rail
// counts exactly those not shown and opens the Library. Catches as well a rail left empty on a
// window shorter than its minimum: wherever the sidebar has room for it, the selected instance
// shows whole, and no part of the sidebar is cut or covers another.
void HomeWindowRailTest::railTellsOfMoreInstances()
{
    QFETCH(int, own);
    QFETCH(QSize, size);
    QFETCH(bool, roomForOne);
    WindowFixture fixture;
    for (int i = 0; i < own; ++i)
        makeOwnInstance(u"Pack %1"_s.arg(i, 2, 10, QChar(u'0')));
    const QStringList ids = listedIds();
    const qsizetype listed = ids.size();
    const QString selected = ids.at(listed / 2);
    HomeWindow window;
    window.selectInstance(selected, false);
    window.setMinimumSize(size.boundedTo(window.minimumSize()));
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.size(), size);
    QTRY_COMPARE(window.rail().buttons().size(), listed);
    auto *more = window.findChild<QPushButton *>(u"halvoranRailMore"_s);
    QVERIFY(more);

    // What the player sees of the buttons in the rail's scroll area: none may be cut.
    qsizetype cut = 0;
    const auto hiddenNow = [&window, &cut] {
        qsizetype hidden = 0;
        cut = 0;
        for (const RailInstance *button : window.rail().buttons()) {
            const QWidget *viewport = button->parentWidget()->parentWidget();
            const QRect shown(button->mapTo(viewport, QPoint()), button->size());
            if (!viewport->rect().contains(shown))
                ++hidden;
            if (!viewport->rect().contains(shown) && viewport->rect().intersects(shown))
                ++cut;
        }
        return hidden;
    };
    QTRY_COMPARE(more->isVisible(), hiddenNow() > 0);
    QCOMPARE(cut, 0);
    if (roomForOne) {
        QTRY_VERIFY(shownWhole(window, selected));
        const QWidget *sidebar = window.findChild<QWidget *>(u"halvoranSidebar"_s);
        QVERIFY(sidebar);
        QList<QRect> parts;
        for (const QWidget *part : sidebar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!part->isVisible())
                continue;
            QVERIFY2(sidebar->rect().contains(part->geometry()), qPrintable(part->objectName()));
            for (const QRect &other : std::as_const(parts))
                QVERIFY2(!other.intersects(part->geometry()), qPrintable(part->objectName()));
            parts.append(part->geometry());
        }
    }
    // Each button a button and the rail's spacing below the one before, none over another.
    for (qsizetype i = 1; i < window.rail().buttons().size(); ++i)
        QCOMPARE(window.rail().buttons().at(i)->y() - window.rail().buttons().at(i - 1)->y(), 54);
    if (own == 0) {
        QCOMPARE(hiddenNow(), 0);
        return;
    }
    QVERIFY(hiddenNow() > 0);
    QTRY_COMPARE(more->text(), u"+%1"_s.arg(hiddenNow()));
    QCOMPARE(window.rail().hiddenCount(), hiddenNow());
    // The buttons under "+N" leave no room a further button would fit in.
    const auto *area = window.rail().buttons().first()->parentWidget()->parentWidget()->parentWidget();
    QVERIFY2(area->height() - (listed - hiddenNow()) * 54 < 54 + 2 * InstanceRail::ringRoom,
             qPrintable(u"%1 px for %2 buttons"_s.arg(area->height()).arg(listed - hiddenNow())));
    more->click();
    QCOMPARE(window.pageStack()->currentWidget(), window.libraryPage());
}

// Catches a rail that takes one Tab stop per instance before the page, or a rail the keyboard
// cannot walk: Tab stops once, on the selected instance; the arrows, Home and End walk the
// buttons with the ring and keep the focused one whole in view, and Return opens it.
void HomeWindowRailTest::railIsOneTabStopWalkedByArrows()
{
    WindowFixture fixture;
    for (int i = 0; i < 34; ++i)
        makeOwnInstance(u"Pack %1"_s.arg(i, 2, 10, QChar(u'0')));
    const QStringList ids = listedIds();
    HomeWindow window;
    window.selectInstance(ids.at(3), false);
    window.resize(960, 640);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(window.rail().buttons().size(), ids.size());

    // From the sidebar's Console button Tab reaches the rail once, then leaves it.
    QAbstractButton *console = nullptr;
    for (auto *nav : window.findChildren<QAbstractButton *>(u"halvoranNav"_s))
        if (nav->toolTip() == u"Console"_s)
            console = nav;
    QVERIFY(console);
    console->setFocus();
    QTest::keyClick(console, Qt::Key_Tab);
    auto *focused = dynamic_cast<RailInstance *>(QApplication::focusWidget());
    QVERIFY(focused);
    QCOMPARE(focused->instanceId, ids.at(3));
    QVERIFY(KeyboardFocusRing::shownRing());
    QTest::keyClick(focused, Qt::Key_Tab);
    QVERIFY(!dynamic_cast<RailInstance *>(QApplication::focusWidget()));

    // Back onto the rail, then along it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    const auto walk = [&window](int key) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        auto *button = dynamic_cast<RailInstance *>(QApplication::focusWidget());
        return button ? button->instanceId : QString();
    };
    const auto focusedWhole = [] {
        QWidget *button = QApplication::focusWidget();
        const QWidget *viewport = button->parentWidget()->parentWidget();
        return viewport->rect().contains(QRect(button->mapTo(viewport, QPoint()), button->size()));
    };
    QCOMPARE(walk(Qt::Key_Down), ids.at(4));
    QCOMPARE(walk(Qt::Key_Up), ids.at(3));
    QCOMPARE(walk(Qt::Key_End), ids.last());
    QVERIFY(focusedWhole());
    QCOMPARE(walk(Qt::Key_Down), ids.last()); // the end holds
    QCOMPARE(walk(Qt::Key_Up), ids.at(ids.size() - 2));
    QVERIFY(focusedWhole());
    QWidget *ring = KeyboardFocusRing::shownRing();
    QVERIFY(ring);
    QVERIFY(ring->geometry().contains(QApplication::focusWidget()->geometry()));
    QCOMPARE(walk(Qt::Key_Home), ids.first());
    QVERIFY(focusedWhole());
    QCOMPARE(walk(Qt::Key_Right), ids.at(1));

    // Tab leaves the rail where the player left it, and comes back to the same button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(dynamic_cast<RailInstance *>(QApplication::focusWidget())->instanceId, ids.at(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(window.selectedInstance().id, ids.at(1));
    QCOMPARE(window.pageStack()->currentWidget(), window.instancePage());
}

void HomeWindowRailTest::tabOntoTheRailShowsTheSelectedWhole_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("wheelNotches"); // turned down on the rail before Tab
    QTest::newRow("selected below the fold") << 30 << 0;
    QTest::newRow("rail wheeled away from the selected") << 3 << 12;
}

// Catches a focus ring the rail's edge cuts off: Tab from the sidebar's Console button and
// Backtab from "+N" come onto the selected instance shown whole, with room for its ring,
// whatever part of the rail showed before; the rail scrolls the least for that, so the button
// stands at its top or bottom edge.
void HomeWindowRailTest::tabOntoTheRailShowsTheSelectedWhole()
{
    QFETCH(int, selected);
    QFETCH(int, wheelNotches);
    WindowFixture fixture;
    for (int i = 0; i < 34; ++i)
        makeOwnInstance(u"Pack %1"_s.arg(i, 2, 10, QChar(u'0')));
    const QStringList ids = listedIds();
    HomeWindow window;
    window.selectInstance(ids.at(selected), false);
    window.resize(1180, 900); // the rail shows several rows
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(window.rail().buttons().size(), ids.size());
    QScrollArea *area = nullptr;
    for (QScrollArea *found : window.findChildren<QScrollArea *>())
        if (found->widget() && found->widget()->objectName() == u"halvoranRailInstances"_s)
            area = found;
    QVERIFY(area);
    QWidget *viewport = area->viewport();
    const QPointF at(10, 10);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120 * wheelNotches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    const int scrolledAway = area->verticalScrollBar()->value();
    const auto selectedWhole = [&] {
        auto *button = dynamic_cast<RailInstance *>(QApplication::focusWidget());
        if (!button || button->instanceId != ids.at(selected))
            return false;
        const QRect shown = QRect(button->mapTo(viewport, QPoint()), button->size())
                                .adjusted(0, -InstanceRail::ringRoom, 0, InstanceRail::ringRoom);
        return viewport->rect().contains(shown)
               && (shown.top() == 0 || shown.bottom() == viewport->rect().bottom());
    };
    QVERIFY(!selectedWhole());

    QAbstractButton *console = nullptr;
    for (auto *nav : window.findChildren<QAbstractButton *>(u"halvoranNav"_s))
        if (nav->toolTip() == u"Console"_s)
            console = nav;
    QVERIFY(console);
    console->setFocus();
    QTest::keyClick(console, Qt::Key_Tab);
    QVERIFY(selectedWhole());

    area->verticalScrollBar()->setValue(scrolledAway);
    auto *more = window.findChild<QPushButton *>(u"halvoranRailMore"_s);
    QVERIFY(more && more->isVisible());
    more->setFocus();
    QTest::keyClick(more, Qt::Key_Backtab);
    QVERIFY(selectedWhole());
}

QTEST_MAIN(HomeWindowRailTest)
#include "tst_homewindowrail.moc"
