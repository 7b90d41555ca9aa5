/*
 * Drives a PillTabs bar directly, through its open fields and simulated presses and keys, and
 * checks label text, tab edges, the current tab, focus stops and painting. A test that changes
 * hidden calls relayout() before it reads rectangles or sends input. Switches are watched through
 * onChanged, whose indices are positions in the label list whether or not an earlier tab is
 * hidden. Expected widths come from measuring the labels again with advance(). Only the focus test
 * shows a window, since focus needs an active one.
 */
#include "WidgetPicture.h"
#include "ui/widgets/PillTabs.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>


namespace {

double advance(const PillTabs &tabs, const QString &text)
{
    // Starts from the bar's own font so the family matches; size and weight must equal what the
    // bar lays its labels out with, or the expected edges drift from the real ones.
    QFont font = tabs.font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    return QFontMetricsF(font).horizontalAdvance(text);
}

} // namespace

class PillTabsTest : public QObject
{
    Q_OBJECT

private slots:
    void labelTextShowsCounts_data();
    void labelTextShowsCounts();
    void edgesFollowTheLabels();
    void hiddenTabTakesNoWidth();
    void noLabels();
    void pressPicksAnotherTab_data();
    void pressPicksAnotherTab();
    void keysPickBesideTheCurrentTab_data();
    void keysPickBesideTheCurrentTab();
    void barIsOneTabStopNotAClickStop();
    void setCurrentWithoutAnimation();
};

void PillTabsTest::labelTextShowsCounts_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // Counts run parallel to the labels: -1 stands for no count and shows the bare label, while 0
    // is a real count and is shown.
    const QList<int> counts{12, -1, 0};
    QTest::newRow("count") << counts << 0 << QStringLiteral("Mods  12");
    QTest::newRow("negative count") << counts << 1 << QStringLiteral("Worlds");
    QTest::newRow("zero count") << counts << 2 << QStringLiteral("Packs  0");
    // Index 2 lies past the end of this one-entry list, which must read as no count rather than go
    // out of range.
    QTest::newRow("missing count") << QList<int>{12} << 2 << QStringLiteral("Packs");
}

void PillTabsTest::labelTextShowsCounts()
{
    QFETCH(QList<int>, counts);
    QFETCH(int, index);
    QFETCH(QString, text);
    PillTabs tabs({QStringLiteral("Mods"), QStringLiteral("Worlds"), QStringLiteral("Packs")});
    tabs.counts = counts;
    QCOMPARE(tabs.labelText(index), text);
}

void PillTabsTest::edgesFollowTheLabels()
{
    const QStringList labels{QStringLiteral("Installed"), QStringLiteral("Browse"), QStringLiteral("Updates")};
    PillTabs tabs(labels);
    const QList<double> &edges = tabs.edges();
    QCOMPARE(edges.size(), 4);
    // Three labels give four edges: tab i spans edges i to i + 1, and the first edge leaves a
    // margin of 4. A label 50 wide in first place would put the second edge at 4 + 50 + 32 = 86.
    QCOMPARE(edges.first(), 4.0);
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(edges.at(i + 1), edges.at(i) + advance(tabs, labels.at(i)) + 32);
    // The same margin of 4 follows the last edge, and the sum is cut to whole pixels: a last edge
    // of 250.6 gives a width of 254.
    QCOMPARE(tabs.width(), int(edges.last() + 4));
    QCOMPARE(tabs.sizeHint(), QSize(tabs.width(), 40));
}

void PillTabsTest::hiddenTabTakesNoWidth()
{
    const QStringList labels{QStringLiteral("Installed"), QStringLiteral("Browse"), QStringLiteral("Updates")};
    PillTabs tabs(labels);
    // Both values are taken before the tab is hidden, because relayout() changes the width and the
    // edges after it.
    const int fullWidth = tabs.width();
    const double secondStart = tabs.edges().at(1);
    tabs.hidden = 1;
    tabs.relayout();
    QCOMPARE(tabs.tabRect(1).width(), 0.0);
    // With the middle tab at zero width, the third starts exactly where the second did, while the
    // indices stay as they were.
    QCOMPARE(tabs.tabRect(2).x(), secondStart);
    QCOMPARE(tabs.width(), int(tabs.edges().last() + 4));
    // The bar must shrink by the hidden label plus its padding of 32. One pixel of slack allows
    // for fractions lost when widths are cut to whole numbers.
    QVERIFY(fullWidth - tabs.width() >= int(advance(tabs, labels.at(1)) + 32) - 1);
    QVERIFY(tabs.labelText(1).isEmpty());
}

void PillTabsTest::noLabels()
{
    PillTabs tabs({});
    // Without labels only the starting edge remains, so the width is the two margins, 4 + 4 = 8.
    // The press at x = 4 falls inside the bar but on no tab, and must report nothing.
    QCOMPARE(tabs.edges(), QList<double>{4.0});
    QCOMPARE(tabs.width(), 8);
    int changes = 0;
    tabs.onChanged = [&changes](int) { ++changes; };
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(4, 20));
    QCOMPARE(changes, 0);
}

void PillTabsTest::pressPicksAnotherTab_data()
{
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("hiddenTab");
    QTest::addColumn<QList<int>>("changes");
    QTest::newRow("another tab") << 2 << -1 << QList<int>{2};
    // A new bar starts on tab 0, so pressing tab 0 is no change and the owner hears nothing.
    QTest::newRow("the current tab") << 0 << -1 << QList<int>{};
    // The third label is the second one visible, yet the reported index is 2, not 1.
    QTest::newRow("a tab after a hidden one") << 2 << 1 << QList<int>{2};
}

void PillTabsTest::pressPicksAnotherTab()
{
    QFETCH(int, pressed);
    QFETCH(int, hiddenTab);
    QFETCH(QList<int>, changes);
    PillTabs tabs({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    tabs.hidden = hiddenTab;
    tabs.relayout();
    // Read after relayout(), since hiding a tab moves the ones behind it.
    const QPoint point = tabs.tabRect(pressed).center().toPoint();
    QList<int> seen;
    tabs.onChanged = [&seen](int index) { seen.append(index); };
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, point);
    QCOMPARE(seen, changes);
    if (!changes.isEmpty())
        QCOMPARE(tabs.current, changes.last());
}

void PillTabsTest::keysPickBesideTheCurrentTab_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("hiddenTab");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("changes");
    QTest::newRow("Right") << 1 << -1 << int(Qt::Key_Right) << QList<int>{2};
    QTest::newRow("Left") << 1 << -1 << int(Qt::Key_Left) << QList<int>{0};
    // Four tabs are used, 0 to 3. From 0 with 1 hidden, Right steps on to 2.
    QTest::newRow("Right over a hidden tab") << 0 << 1 << int(Qt::Key_Right) << QList<int>{2};
    QTest::newRow("Left at the first tab") << 0 << -1 << int(Qt::Key_Left) << QList<int>{};
    QTest::newRow("Right at the last tab") << 3 << -1 << int(Qt::Key_Right) << QList<int>{};
    // Nothing shown lies to the left of tab 1 here, so the key leaves the current tab alone
    // instead of landing on the hidden one.
    QTest::newRow("Left to a hidden first tab") << 1 << 0 << int(Qt::Key_Left) << QList<int>{};
    // A hidden tab can still be the current one; stepping then counts from its place in the list,
    // so Right from 0 gives 1.
    QTest::newRow("Right from a hidden current tab") << 0 << 0 << int(Qt::Key_Right) << QList<int>{1};
    QTest::newRow("Home") << 2 << -1 << int(Qt::Key_Home) << QList<int>{0};
    QTest::newRow("End") << 1 << -1 << int(Qt::Key_End) << QList<int>{3};
    QTest::newRow("End with a hidden last tab") << 1 << 3 << int(Qt::Key_End) << QList<int>{2};
    QTest::newRow("Space keeps the tab") << 1 << -1 << int(Qt::Key_Space) << QList<int>{};
    QTest::newRow("Return keeps the tab") << 1 << -1 << int(Qt::Key_Return) << QList<int>{};
}

// Catches a tab bar the keyboard cannot switch: the arrows and Home and End pick the shown tab
// beside the current one or at an end, and tell the owner as a press does.
void PillTabsTest::keysPickBesideTheCurrentTab()
{
    QFETCH(int, start);
    QFETCH(int, hiddenTab);
    QFETCH(int, key);
    QFETCH(QList<int>, changes);
    PillTabs tabs({QStringLiteral("Mods"), QStringLiteral("Resource Packs"), QStringLiteral("Shaders"),
                   QStringLiteral("Data Packs")});
    tabs.hidden = hiddenTab;
    tabs.relayout();
    tabs.setCurrentWithoutAnimation(start);
    QList<int> seen;
    // Attached after the start tab is set, so the list holds only what the key causes.
    tabs.onChanged = [&seen](int index) { seen.append(index); };
    QTest::keyClick(&tabs, Qt::Key(key));
    QCOMPARE(seen, changes);
    // Where no change is expected, the current tab must still be the start tab, which catches a
    // silent switch.
    QCOMPARE(tabs.current, changes.isEmpty() ? start : changes.last());
}

// Catches tabs Tab cannot reach, a row of tabs that takes one stop per tab, or one that takes
// the focus from a click: the bar is one stop between its neighbours both ways, from a current
// tab with tabs on either side, and a click leaves the focus alone.
void PillTabsTest::barIsOneTabStopNotAClickStop()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Tab order follows the order in which the children are created, so the bar has to be made
    // between the two buttons.
    auto *before = new QPushButton(QStringLiteral("Before"), &window);
    auto *tabs = new PillTabs({QStringLiteral("Mods"), QStringLiteral("Shaders"),
                               QStringLiteral("Data Packs")},
                              &window);
    auto *after = new QPushButton(QStringLiteral("After"), &window);
    for (QWidget *widget : {static_cast<QWidget *>(before), static_cast<QWidget *>(tabs),
                            static_cast<QWidget *>(after)})
        layout->addWidget(widget);
    window.show();
    QApplication::setActiveWindow(&window);
    // Without an active window there is no focus widget, and the key presses below would have no
    // target.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    // Moves the bar from tab 0 to tab 1 of 0 to 2 while the focus stays on the first button.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center().toPoint());
    QCOMPARE(tabs->current, 1);
    QVERIFY(before->hasFocus());

    const QList<QWidget *> forth{tabs, after};
    for (QWidget *next : forth) {
        // Each key goes to whichever widget has the focus now. The second Tab must leave the bar;
        // with one stop per tab it would still be there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    const QList<QWidget *> back{tabs, before};
    for (QWidget *next : back) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Passing through with Tab and Backtab must move the focus without switching tabs.
    QCOMPARE(tabs->current, 1);
}

void PillTabsTest::setCurrentWithoutAnimation()
{
    PillTabs tabs({QStringLiteral("One"), QStringLiteral("Two")});
    int changes = 0;
    // Attached before the call this time, so a report made by it would be counted.
    tabs.onChanged = [&changes](int) { ++changes; };
    tabs.setCurrentWithoutAnimation(1);
    QCOMPARE(tabs.current, 1);
    QCOMPARE(changes, 0);

    // The pill is already on the second tab: its left end is tinted, the first tab's is not.
    const QImage image = paintedAlone(tabs);
    const QPoint first = tabs.tabRect(0).topLeft().toPoint() + QPoint(8, 16);
    const QPoint second = tabs.tabRect(1).topLeft().toPoint() + QPoint(8, 16);
    // The gap must exceed 30 of 255 alpha levels: 20 against 45 would fail, as 45 is not above 50.
    QVERIFY(image.pixelColor(second).alpha() > image.pixelColor(first).alpha() + 30);
}

QTEST_MAIN(PillTabsTest)
#include "tst_pilltabs.moc"
