/*
 * Drives InstancePopup the way a player would and checks its rows, titles, callbacks, scrolling
 * and keyboard use, along with the painting of its frame and of HoverRow. Tests build entries with
 * entry or manyEntries, hand them to setEntries and read the result back through outline, which
 * gives text, or rows, which gives the widgets. The list makes its rows lazily, so a test on a
 * long list must show the pop-up and scroll before it can expect a row to exist. Clicks and keys
 * also need the pop-up on screen first, while the painting tests work on widgets that are never
 * shown.
 */
#include "ui/widgets/HoverRow.h"
#include "ui/widgets/InstanceIconView.h"
#include "ui/widgets/InstancePopup.h"
#include "ui/widgets/KeyboardFocusRing.h"
#include "ui/widgets/LazyRowList.h"

#include "WidgetPicture.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;


// Lets a whole list of entries be a column of a test table, whose cells are stored by meta type
// and read back with QFETCH.
Q_DECLARE_METATYPE(QList<InstanceEntry>)

namespace {

// Builds one entry with the names the expected outlines rely on: "main" becomes "Halvoran" and any
// other id, say "a", becomes "Instance a". The icon key stays unset, so a test that wants an icon
// adds it.
InstanceEntry entry(const QString &id, bool main, bool supported, bool pending = false, bool current = false)
{
    InstanceEntry e;
    e.id = id;
    e.name = id == u"main"_s ? u"Halvoran"_s : u"Instance "_s + id;
    e.subtitle = pending ? u"1.21.1 · copied on first Play"_s : u"1.21.1"_s;
    e.main = main;
    e.supported = supported;
    e.pending = pending;
    e.current = current;
    return e;
}

// What a list item or a widget of the layout shows: "title:<text>", "row:<name>", "divider".
QString describe(QWidget *widget)
{
    // Rows must be tried first. A row contains labels of its own, so the findChild search further
    // down would report it as a title.
    if (auto *row = dynamic_cast<HoverRow *>(widget))
        return u"row:"_s + row->accessibleName();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return u"title:"_s + label->text();
    // Covers a title whose label sits inside a wrapping widget.
    if (auto *label = widget->findChild<QLabel *>())
        return u"title:"_s + label->text();
    return u"divider"_s;
}

// What the pop-up shows from top to bottom, the rows of its list included; an item of the list
// that has not come into view yet reads "unmade".
QStringList outline(const InstancePopup &popup)
{
    QStringList items;
    for (int i = 0; i < popup.layout->count(); ++i) {
        QWidget *widget = popup.layout->itemAt(i)->widget();
        // Spacers and nested layouts have no widget and show nothing to describe.
        if (!widget)
            continue;
        // The list is replaced by its items on the spot, which keeps the result in the order seen
        // on screen.
        if (widget != popup.list()) {
            items.append(describe(widget));
            continue;
        }
        for (int item = 0; item < popup.list()->itemCount(); ++item) {
            QWidget *made = popup.list()->madeItem(item);
            items.append(made ? describe(made) : u"unmade"_s);
        }
    }
    return items;
}

// The rows made so far from top to bottom: the entries' rows, then the folder row.
QList<HoverRow *> rows(const InstancePopup &popup)
{
    // Titles fail the cast and are dropped. Index i is therefore entry i only once all the
    // entries' rows are made; on a long, unscrolled list use rowOf instead.
    QList<HoverRow *> found;
    for (int item = 0; item < popup.list()->itemCount(); ++item)
        if (auto *row = dynamic_cast<HoverRow *>(popup.list()->madeItem(item)))
            found.append(row);
    for (int i = 0; i < popup.layout->count(); ++i)
        if (auto *row = dynamic_cast<HoverRow *>(popup.layout->itemAt(i)->widget()))
            found.append(row);
    return found;
}

// Entry 0 is the main one with the id "main"; each other entry has its index as its id, so entry
// 30 has the id "30". A current value outside the range selects nothing.
QList<InstanceEntry> manyEntries(int count, int current)
{
    QList<InstanceEntry> entries{entry(u"main"_s, true, true, false, current == 0)};
    for (int i = 1; i < count; ++i) {
        InstanceEntry other = entry(QString::number(i), false, true, false, i == current);
        // The key gives these rows an InstanceIconView. The main entry goes without.
        other.iconKey = u"gold"_s;
        entries.append(other);
    }
    return entries;
}

// The label showing the text inside the row, or null.
QLabel *labelIn(HoverRow *row, const QString &text)
{
    for (QLabel *label : row->findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// The colour the label draws its text in, as its sheet gives it.
QColor textColourOf(QLabel *label)
{
    // A style sheet reaches the palette only when the widget is polished, which normally happens
    // on first show. Without this call a label that was never shown would report the default
    // colour.
    label->ensurePolished();
    // A disabled row disables its labels too, and their colour is then kept in another palette
    // group.
    return label->palette().color(label->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                  label->foregroundRole());
}

// The badge is known only by its looks, a 22 by 22 label with the accent colour in its sheet. A
// change to either has to be repeated here, or the checks that a row has no badge would pass for
// the wrong reason.
bool hasCheckBadge(HoverRow *row)
{
    for (QLabel *label : row->findChildren<QLabel *>())
        if (label->size() == QSize(22, 22) && label->styleSheet().contains(u"#7666e8"_s))
            return true;
    return false;
}

void clickRow(HoverRow *row)
{
    // The click is handled before this call returns, so callers can check its effects at once. The
    // row must not be used after it, because a callback may have deleted the pop-up.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(30, row->height() / 2));
}

} // namespace

// The popup frame's picture, the hover row's looks and the instance switcher's rows and clicks.
class InstancePopupTest : public QObject
{
    Q_OBJECT

private slots:
    // Tables and tests are paired by name: each _data slot supplies the rows for the slot without
    // the suffix.
    void sectionsFollowTheEntries_data();
    void sectionsFollowTheEntries();
    void rowsShowSupportAndSelection();
    void pickClosesFirstAndReportsTheId_data();
    void pickClosesFirstAndReportsTheId();
    void ownerMayDeleteThePopupInsideTheCallback();
    void popupDiesWithItsOwner();
    void rebuildReplacesTheRows();
    void longListFitsAndScrollsToTheCurrentRow();
    void rowsAreMadeInOrderAsTheyComeIntoView();
    void keysWalkThePickableEntries_data();
    void keysWalkThePickableEntries();
    void markupInNamesStaysText();
    void frameShowsCardWashAndShadowBelow();
    void hoverRowLooks_data();
    void hoverRowLooks();
};

void InstancePopupTest::sectionsFollowTheEntries_data()
{
    QTest::addColumn<QList<InstanceEntry>>("entries");
    QTest::addColumn<QStringList>("expected");
    const QString instances = u"title:INSTANCES"_s;
    const QString old = u"title:FROM YOUR OLD LAUNCHER"_s;
    const QString folder = u"row:Open instance folder"_s;
    // Even without entries the heading, the divider and the folder row stay.
    QTest::newRow("empty") << QList<InstanceEntry>() << QStringList{instances, u"divider"_s, folder};
    QTest::newRow("main only") << QList<InstanceEntry>{entry(u"main"_s, true, true)}
                               << QStringList{instances, u"row:Halvoran"_s, u"divider"_s, folder};
    // Entry b is unsupported as well as pending. It is still listed, since support decides whether
    // a row can be picked and not whether it is shown.
    QTest::newRow("main and two pending")
        << QList<InstanceEntry>{entry(u"main"_s, true, true), entry(u"a"_s, false, true, true),
                                entry(u"b"_s, false, false, true)}
        << QStringList{instances, u"row:Halvoran"_s, old, u"row:Instance a"_s, u"row:Instance b"_s, u"divider"_s, folder};
    // The player's own instances are not from the old launcher: the title waits for the first
    // that really is.
    QTest::newRow("data folder then pending")
        << QList<InstanceEntry>{entry(u"main"_s, true, true), entry(u"d"_s, false, true), entry(u"p"_s, false, true, true)}
        << QStringList{instances, u"row:Halvoran"_s, u"row:Instance d"_s, old, u"row:Instance p"_s, u"divider"_s, folder};
    // No entry is pending, so the old launcher's title must not appear at all.
    QTest::newRow("data folder only")
        << QList<InstanceEntry>{entry(u"main"_s, true, true), entry(u"d"_s, false, true), entry(u"e"_s, false, true)}
        << QStringList{instances, u"row:Halvoran"_s, u"row:Instance d"_s, u"row:Instance e"_s, u"divider"_s, folder};
}

void InstancePopupTest::sectionsFollowTheEntries()
{
    QFETCH(QList<InstanceEntry>, entries);
    QFETCH(QStringList, expected);

    QWidget owner;
    InstancePopup popup(&owner);
    popup.setEntries(entries);
    // The pop-up is never shown here, yet the expected lists contain no "unmade": a list this
    // short has all its rows as soon as the entries are set.
    QCOMPARE(outline(popup), expected);
    // Entry rows are 54 high and the folder row 42.
    for (HoverRow *row : rows(popup))
        QCOMPARE(row->height(), row->accessibleName() == u"Open instance folder"_s ? 42 : 54);
}

void InstancePopupTest::rowsShowSupportAndSelection()
{
    QWidget owner;
    InstancePopup popup(&owner);
    InstanceEntry withIcon = entry(u"icon"_s, false, true);
    withIcon.iconKey = u"gold"_s;
    popup.setEntries({entry(u"main"_s, true, true, false, true), entry(u"forge"_s, false, false), withIcon});
    const QList<HoverRow *> all = rows(popup);
    // Three entries and the folder row. The indexes below follow the order in which the entries
    // were passed.
    QCOMPARE(all.size(), 4);
    HoverRow *main = all.at(0);
    HoverRow *unsupported = all.at(1);
    HoverRow *iconRow = all.at(2);

    QVERIFY(main->selected);
    QVERIFY(hasCheckBadge(main));
    QVERIFY(main->isEnabled());
    QCOMPARE(textColourOf(labelIn(main, u"Halvoran"_s)), QColor(Qt::white));

    // The unsupported entry stays readable but greyed out, and being disabled is what keeps clicks
    // from picking it.
    QVERIFY(!unsupported->selected);
    QVERIFY(!hasCheckBadge(unsupported));
    QVERIFY(!unsupported->isEnabled());
    QCOMPARE(textColourOf(labelIn(unsupported, u"Instance forge"_s)), QColor(0x6c, 0x6d, 0x77));
    QVERIFY(labelIn(unsupported, u"1.21.1"_s));

    // The entry's icon replaces the badge; it is drawn when the row is first painted.
    QCOMPARE(main->findChildren<InstanceIconView *>().size(), 0);
    auto *icon = iconRow->findChild<InstanceIconView *>();
    QVERIFY(icon);
    QCOMPARE(icon->size(), QSize(36, 36));
    // Has to be checked before the grab, as grabbing paints the view and so draws the icon.
    QVERIFY(!icon->isRendered());
    const QColor gold = icon->grab().toImage().pixelColor(18, 18);
    QVERIFY(icon->isRendered());
    // Loose limits are enough to tell gold from the other looks, and they leave room for the
    // shades within the block's pattern.
    QVERIFY2(gold.red() > 200 && gold.green() > 150 && gold.blue() < 120, qPrintable(gold.name()));

    // The labels let clicks through: the row is what the pointer finds over its name.
    for (HoverRow *row : all) {
        for (QLabel *label : row->findChildren<QLabel *>()) {
            QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));
            // childAt passes over widgets that are transparent to the mouse and returns null when
            // only the row itself is at that point.
            QCOMPARE(row->childAt(label->geometry().center()), nullptr);
        }
    }
}

void InstancePopupTest::pickClosesFirstAndReportsTheId_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("callbacksSet");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("closes");
    // "visible 0" records that the pop-up was already hidden when the callback ran. Row 0 is the
    // main entry, so 1 is a, 2 is b and 3 is the folder row.
    QTest::newRow("supported") << 1 << true << QStringList{u"pick a, visible 0"_s} << true;
    // A click on a disabled row does nothing: no callback, and the pop-up stays open.
    QTest::newRow("unsupported") << 2 << true << QStringList() << false;
    QTest::newRow("folder") << 3 << true << QStringList{u"folder, visible 0"_s} << true;
    // Without a callback the click still closes the pop-up and must not try to call the empty
    // function.
    QTest::newRow("supported, unset") << 1 << false << QStringList() << true;
    QTest::newRow("folder, unset") << 3 << false << QStringList() << true;
}

void InstancePopupTest::pickClosesFirstAndReportsTheId()
{
    QFETCH(int, row);
    QFETCH(bool, callbacksSet);
    QFETCH(QStringList, calls);
    QFETCH(bool, closes);

    QWidget owner;
    // Made on the heap and owned by its parent, so it goes when owner leaves the scope.
    auto *popup = new InstancePopup(&owner);
    popup->setEntries({entry(u"main"_s, true, true), entry(u"a"_s, false, true, true), entry(u"b"_s, false, false)});
    QStringList seen;
    if (callbacksSet) {
        popup->onPick = [&seen, popup](const QString &id) {
            // The visibility is read inside the callback, because afterwards it could not show
            // which came first, the closing or the call. As text the bool is 0 or 1.
            seen.append(u"pick %1, visible %2"_s.arg(id).arg(popup->isVisible()));
        };
        popup->onOpenFolder = [&seen, popup] { seen.append(u"folder, visible %1"_s.arg(popup->isVisible())); };
    }
    popup->show();
    // The click needs a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    clickRow(rows(*popup).at(row));
    QCOMPARE(seen, calls);
    QCOMPARE(popup->isVisible(), !closes);
}

void InstancePopupTest::ownerMayDeleteThePopupInsideTheCallback()
{
    QWidget owner;
    QPointer<InstancePopup> popup = new InstancePopup(&owner);
    // Closing now also schedules a deletion. The pop-up closes before it reports, so the callback
    // runs with that deletion pending and then deletes the pop-up itself; the two must not
    // collide.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setEntries({entry(u"main"_s, true, true)});
    QString picked;
    popup->onPick = [&picked, &popup](const QString &id) {
        // Stored before the delete, since onPick belongs to the pop-up and what it captured may go
        // with it.
        picked = id;
        delete popup.data(); // the row that was clicked goes with it
    };
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    clickRow(rows(*popup).at(0));
    QCOMPARE(picked, u"main"_s);
    // The QPointer turns null when the object is destroyed, which shows that the delete in the
    // callback really ran.
    QVERIFY(popup.isNull());
}

void InstancePopupTest::popupDiesWithItsOwner()
{
    auto *owner = new QWidget;
    // The pop-up is a window of its own but still a child object of its owner, and destroying a
    // parent destroys its children even while they are on screen.
    QPointer<InstancePopup> popup = new InstancePopup(owner);
    popup->setEntries({entry(u"main"_s, true, true)});
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    delete owner;
    QVERIFY(popup.isNull());
}

void InstancePopupTest::rebuildReplacesTheRows()
{
    QWidget owner;
    InstancePopup popup(&owner);
    popup.setEntries({entry(u"main"_s, true, true), entry(u"a"_s, false, true)});
    // Index 1 is the row of entry a, which the second setEntries drops. The QPointer makes its
    // deletion visible.
    QPointer<HoverRow> old = rows(popup).at(1);
    popup.setEntries({entry(u"main"_s, true, true)});
    QCOMPARE(outline(popup), (QStringList{u"title:INSTANCES"_s, u"row:Halvoran"_s, u"divider"_s,
                                          u"row:Open instance folder"_s}));
    QVERIFY(old && !popup.isAncestorOf(old)); // off the pop-up at once, deleted on the next pass
    // Retries while running the event loop, which is when deferred deletions are carried out.
    QTRY_VERIFY(old.isNull());
}

// A list taller than the room it has scrolls inside the pop-up, opens at the current row and makes
// only the rows in view; their icons are drawn when they show.
void InstancePopupTest::longListFitsAndScrollsToTheCurrentRow()
{
    QWidget owner;
    InstancePopup popup(&owner);
    popup.setFixedWidth(392);
    // 500 rows of 54 pixels need 27,000, so with a limit of 600 the list has to scroll.
    popup.setMaximumHeight(600);
    popup.setEntries(manyEntries(500, 300));
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QVERIFY2(popup.height() <= 600, qPrintable(QString::number(popup.height())));
    // The folder row is outside the list, so it stays in place however long the list is.
    QCOMPARE(outline(popup).last(), u"row:Open instance folder"_s);

    HoverRow *current = popup.rowOf(300);
    QVERIFY(current);
    QVERIFY(current->selected);
    // Brings the row into the viewport's coordinates, where contains is true only if the row is
    // visible in full.
    const QRect inView(current->mapTo(popup.list()->viewport(), QPoint()), current->size());
    QVERIFY(popup.list()->viewport()->rect().contains(inView));
    auto *icon = current->findChild<InstanceIconView *>();
    QVERIFY(icon);
    // Painting follows some time after the window is exposed, so this waits instead of checking
    // once.
    QTRY_VERIFY(icon->isRendered());

    // Far from the view nothing is made, let alone drawn.
    QVERIFY(!popup.rowOf(450));
    QVERIFY(!popup.rowOf(150));
    int made = 0;
    for (int i = 0; i < 500; ++i)
        made += popup.rowOf(i) ? 1 : 0;
    // About eleven rows of 54 fit into 600 pixels. The limit of 40 leaves room for a margin of
    // rows made around the view while still ruling out that the whole list is built.
    QVERIFY2(made < 40, qPrintable(QString::number(made)));
}

// Scrolled from top to bottom, every entry gets exactly one row, in the entries' order, at its
// place in the list; only the current one is selected.
void InstancePopupTest::rowsAreMadeInOrderAsTheyComeIntoView()
{
    QWidget owner;
    InstancePopup popup(&owner);
    popup.setFixedWidth(392);
    popup.setMaximumHeight(500);
    QList<InstanceEntry> entries = manyEntries(200, 120);
    // Everything from entry 150 on is pending, which puts the old launcher's title in the middle
    // of a list that is made bit by bit.
    constexpr int firstPending = 150;
    for (int i = firstPending; i < entries.size(); ++i)
        entries[i].pending = true;
    popup.setEntries(entries);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QScrollBar *bar = popup.list()->verticalScrollBar();
    // Without something to scroll, the loop below would not test lazy making.
    QVERIFY(bar->maximum() > 0);
    // Steps of half a view overlap, so no row is jumped over.
    for (int value = 0; value <= bar->maximum(); value += popup.list()->viewport()->height() / 2)
        bar->setValue(value);
    // The loop can stop short of the end: with a maximum of 1000 and steps of 180 its last value
    // is 900.
    bar->setValue(bar->maximum());

    QStringList expected{u"title:INSTANCES"_s};
    for (int i = 0; i < entries.size(); ++i) {
        if (i == firstPending)
            expected.append(u"title:FROM YOUR OLD LAUNCHER"_s);
        expected.append(u"row:"_s + entries.at(i).name);
    }
    expected << u"divider"_s << u"row:Open instance folder"_s;
    // Also proves that nothing is left "unmade", since that word is not in the expected list.
    QCOMPARE(outline(popup), expected);

    const QList<HoverRow *> all = rows(popup);
    // One row for each entry, plus the folder row.
    QCOMPARE(all.size(), entries.size() + 1);
    // Counts the rows that really exist in the list's content. A row made twice, or left over
    // after being replaced, would not show up through madeItem.
    int madeRows = 0;
    for (QWidget *widget : popup.list()->widget()->findChildren<QWidget *>())
        madeRows += dynamic_cast<HoverRow *>(widget) ? 1 : 0;
    QCOMPARE(madeRows, entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        // rowOf counts entries only, so the title before entry 150 must not shift the rows after
        // it.
        QCOMPARE(popup.rowOf(i), all.at(i));
        QCOMPARE(all.at(i)->selected, i == 120);
        QCOMPARE(all.at(i)->height(), 54);
        // Rows are made at different times, so their positions are checked as well as their order
        // in the list.
        if (i > 0)
            QVERIFY(all.at(i)->y() > all.at(i - 1)->y());
    }
}

void InstancePopupTest::markupInNamesStaysText()
{
    QWidget owner;
    InstancePopup popup(&owner);
    InstanceEntry hostile = entry(u"x"_s, false, true);
    // Deliberately looks like rich text that would load a local file and set a word in bold.
    hostile.name = u"<img src=\"file:///etc/passwd\"><b>Mine</b>"_s;
    popup.setEntries({hostile});
    QLabel *name = labelIn(rows(popup).at(0), hostile.name);
    QVERIFY(name);
    // The text alone proves little, as a label returns the same string however it draws it. By
    // default QLabel guesses the format and would take this name for markup, so plain text has to
    // be set explicitly.
    QCOMPARE(name->textFormat(), Qt::PlainText);
}

void InstancePopupTest::frameShowsCardWashAndShadowBelow()
{
    QWidget owner;
    InstancePopup popup(&owner);
    popup.setFixedWidth(392);
    popup.setEntries({entry(u"main"_s, true, true)});
    // A fixed size makes the sample points below predictable without showing the window.
    popup.resize(392, 300);
    const QImage image = paintedAlone(popup);
    const int inset = PopupFrame::cardInset;

    // The card: #1a1b20, washed with the accent towards its top-left corner and plain past the
    // middle.
    const QColor farCorner = image.pixelColor(image.width() - inset - 12, image.height() - inset - 12);
    // Twelve pixels in from the card's edges is clear of its rounded corner. The match is exact
    // because none of the wash may be left here.
    QCOMPARE(farCorner, QColor(0x1a, 0x1b, 0x20));
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    // The wash may leave a trace in the middle, so red can be off by 2 and blue by 5.
    QVERIFY2(qAbs(centre.red() - 0x1a) <= 2 && qAbs(centre.blue() - 0x20) <= 5, qPrintable(centre.name()));
    const QColor corner = image.pixelColor(inset + 12, inset + 12);
    // The plain card already has blue 5 above green, 0x20 against 0x1b. Asking for more than 6
    // makes sure that the accent is really there.
    QVERIFY2(corner.blue() > centre.blue() + 4 && corner.blue() > corner.green() + 6, qPrintable(corner.name()));

    // The shadow falls below the card: darker under it than over it, nothing at the very edge.
    const int x = image.width() / 2;
    // Both samples lie 6 pixels outside the card in the same column, so only the shadow's downward
    // shift can make them differ.
    const int above = image.pixelColor(x, inset - 6).alpha();
    const int below = image.pixelColor(x, image.height() - inset + 6).alpha();
    QVERIFY2(below > above && above > 0, qPrintable(u"above %1, below %2"_s.arg(above).arg(below)));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

void InstancePopupTest::hoverRowLooks_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<double>("hover");
    // Alpha out of 255 near the left end of the row: 13 is about 5 percent, 52 about 20 and 70
    // about 27.
    QTest::addColumn<int>("leftAlpha");
    QTest::newRow("rest: invisible") << false << 0.0 << 0;
    QTest::newRow("hovered: faint white") << false << 1.0 << 13;
    QTest::newRow("selected") << true << 0.0 << 52;
    QTest::newRow("selected, hovered") << true << 1.0 << 70;
}

void InstancePopupTest::hoverRowLooks()
{
    QFETCH(bool, selected);
    QFETCH(double, hover);
    QFETCH(int, leftAlpha);

    HoverRow row;
    row.resize(300, 54);
    row.selected = selected;
    // Set directly, so the look is tested at a fixed hover strength and no animation has to run.
    row.mouse.hover.value = hover;
    const QImage image = paintedAlone(row);
    // Close to the left edge, where the tint is strongest, and at half of the height of 54.
    const QColor left = image.pixelColor(4, 27);
    // One step of tolerance for rounding when the colours are blended.
    QVERIFY2(qAbs(left.alpha() - leftAlpha) <= 1, qPrintable(QString::number(left.alpha())));
    // The tint and the outline belong to selected rows only.
    if (!selected)
        return;
    // A tint fading to the right and a light accent outline.
    QVERIFY(image.pixelColor(288, 27).alpha() < left.alpha());
    // White would have equal blue and green, so this tells the accent tint from the plain hover.
    QVERIFY(left.blue() > left.green());
    // The top pixel row holds the outline and lies over the same tint as the point three pixels
    // further in, so it must be denser.
    QVERIFY(image.pixelColor(150, 0).alpha() > image.pixelColor(150, 3).alpha());
}

void InstancePopupTest::keysWalkThePickableEntries_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("focused"); // entry indexes, "folder" for the folder row
    // The first key only puts the focus on the current entry, whichever key it is. From 30 the
    // next Down skips 31 and 32, which cannot be picked, and lands on 33.
    QTest::newRow("arrows from the current entry over unpickable ones")
        << 60 << 30 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}
        << QStringList{u"30"_s, u"33"_s, u"30"_s, u"29"_s};
    QTest::newRow("Tab and Backtab as the arrows")
        << 60 << 30 << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab}
        << QStringList{u"30"_s, u"33"_s, u"30"_s};
    // Entry 59 is the last and cannot be picked, so Down from 58 leaves the list for the folder
    // row.
    QTest::newRow("far down a long list") << 60 << 57 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}
                                          << QStringList{u"57"_s, u"58"_s, u"folder"_s};
    QTest::newRow("past the folder row round to the first")
        << 4 << 3 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}
        << QStringList{u"3"_s, u"folder"_s, u"0"_s};
    // Up from the folder row reaches the last entry that can be picked, here 3.
    QTest::newRow("Up from the first round to the folder row")
        << 4 << 0 << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}
        << QStringList{u"0"_s, u"folder"_s, u"3"_s};
}

// Catches a pop-up only the mouse can use: from the current entry the keys walk the entries that
// can be picked (unmade rows too), then the folder row, with the ring round the focused row, and
// Return picks it. The list scrolls the least that shows the focused row whole, and not at all
// for a row already in view or the folder row below it.
void InstancePopupTest::keysWalkThePickableEntries()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, focused);
    // Has to be in place before the keys are sent, or there would be no ring to look for.
    KeyboardFocusRing::install();
    QWidget owner;
    auto *popup = new InstancePopup(&owner);
    popup->setFixedWidth(392);
    popup->setMaximumHeight(400);
    QList<InstanceEntry> entries = manyEntries(count, current);
    // The bounds check matters for the lists of four, where only entry 2 exists; indexing 31 there
    // would run past the end.
    for (int unpickable : {2, 31, 32, 59})
        if (unpickable < count)
            entries[unpickable].supported = false;
    popup->setEntries(entries);
    QString picked;
    popup->onPick = [&picked](const QString &id) { picked = id; };
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    // The folder row comes after all list rows in rows(), so it is the last one however many
    // entries are made.
    HoverRow *folderRow = rows(*popup).last();

    QScrollBar *bar = popup->list()->verticalScrollBar();
    for (int i = 0; i < keys.size(); ++i) {
        // Before the first key no child has the focus, so the pop-up itself has to take the key.
        QWidget *receiver = popup->focusWidget() ? popup->focusWidget() : popup;
        const int scrolledBefore = bar->value();
        QTest::keyClick(receiver, Qt::Key(keys.at(i)));
        const QString expected = focused.at(i);
        // Looked up after the key press, because the key may be what causes the row to be made.
        HoverRow *row = expected == "folder"_L1 ? folderRow : popup->rowOf(expected.toInt());
        QVERIFY2(row && row->hasFocus(), qPrintable(u"after key %1: %2"_s.arg(i).arg(expected)));
        // Starts from "does not move", which stays the expectation for a row in full view and for
        // the folder row.
        int leastScroll = scrolledBefore;
        if (row != folderRow) {
            const QRect inView(row->mapTo(popup->list()->viewport(), QPoint()), row->size());
            QVERIFY(popup->list()->viewport()->rect().contains(inView));
            const int viewHeight = popup->list()->viewport()->height();
            // A row above the view is aligned with its top, one below with its bottom. With a view
            // of 300 scrolled to 1000, a row at 1280 ends at 1334, so the list moves to 1334 - 300
            // = 1034 and no further.
            if (row->y() < scrolledBefore)
                leastScroll = row->y();
            else if (row->y() + row->height() > scrolledBefore + viewHeight)
                leastScroll = row->y() + row->height() - viewHeight;
        }
        QCOMPARE(bar->value(), leastScroll);
        QWidget *ring = KeyboardFocusRing::shownRing();
        QVERIFY(ring);
        // The ring must share the row's parent, which also makes the two geometries comparable in
        // the next check.
        QCOMPARE(ring->parentWidget(), row->parentWidget());
        QVERIFY(ring->geometry().contains(row->geometry()));
    }
    // Return on the folder row would not report an id, so those sequences end here.
    if (focused.last() == "folder"_L1)
        return;
    QTest::keyClick(popup->focusWidget(), Qt::Key_Return);
    // Compares ids and not indexes, because entry 0 has the id "main".
    QCOMPARE(picked, entries.at(focused.last().toInt()).id);
}

// The test needs a real application object for its windows, focus and clicks, and this creates it
// before running the slots.
QTEST_MAIN(InstancePopupTest)
#include "tst_instancepopup.moc"
