/*
 * Exercises the console panel in its page and drawer forms, from its controls and callbacks to the
 * state chip and the text view. Most tests build a panel without a parent or a document; the
 * sharing and scrolling tests hand in a document and append to it directly, as a writer that knows
 * nothing of the views would. Scrolling is then judged through the view's scroll bar and its
 * followTail flag. Those tests show the window first, so that the views have a real size and a
 * meaningful scroll range.
 */
#include "WidgetLookup.h"
#include "ui/widgets/ConsolePanel.h"
#include "ui/widgets/ConsoleView.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Finds the button by object name and returns null when the panel has none, which the page form's
// check relies on.
QToolButton *closeButton(const ConsolePanel &panel)
{
    return panel.findChild<QToolButton *>(u"halvoranIconBtn"_s);
}

// Appends lines the way the window writes its console: to the document, not through a view.
void appendLines(QTextDocument &document, int count, const QString &prefix = u"line"_s)
{
    // A cursor of its own edits the document without moving any view's text cursor, so a view that
    // scrolls does so by its own logic.
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    for (int i = 0; i < count; ++i) {
        // An empty document already holds one block, so the first line goes into it. That keeps
        // the block count equal to the number of lines: 300 calls to insertText give 300 blocks,
        // not 301.
        if (!document.isEmpty())
            cursor.insertBlock();
        cursor.insertText(u"%1 %2"_s.arg(prefix).arg(i));
    }
}

// The parent owns the document, so it must live at least as long as the views that show it.
QTextDocument *sharedDocument(QObject *parent)
{
    auto *document = new QTextDocument(parent);
    // A plain text edit only accepts a document that uses this layout, so it has to be set before
    // the document reaches a panel.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    return document;
}

} // namespace

// The console block: both forms' controls, the buttons' callbacks, the state chip and a view
// that follows the newest line only while the user stays at the bottom.
class ConsolePanelTest : public QObject
{
    Q_OBJECT

private slots:
    void formsDifferInControlsAndMargins_data();
    void formsDifferInControlsAndMargins();
    void buttonsCallTheirCallbackOnlyWhenSet_data();
    void buttonsCallTheirCallbackOnlyWhenSet();
    void sessionPickerReportsTheChosenIndex();
    void stateChipShowsAColouredPillOrHides_data();
    void stateChipShowsAColouredPillOrHides();
    void stateChipIsRoundAtEveryFont_data();
    void stateChipIsRoundAtEveryFont();
    void twoPanelsShowOneDocument();
    void viewFollowsTheTailUntilTheUserScrollsUp();
    void ownDocumentIsBoundedSharedOneKeepsItsLimit();
};

void ConsolePanelTest::formsDifferInControlsAndMargins_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<bool>("drawerControls");
    QTest::newRow("page") << int(ConsolePanel::PageMode) << QMargins(0, 0, 0, 0) << false;
    QTest::newRow("drawer") << int(ConsolePanel::DrawerMode) << QMargins(28, 12, 28, 14) << true;
}

void ConsolePanelTest::formsDifferInControlsAndMargins()
{
    QFETCH(int, mode);
    QFETCH(QMargins, margins);
    QFETCH(bool, drawerControls);

    ConsolePanel panel(nullptr, mode, nullptr);
    QCOMPARE(panel.mode, mode);
    QCOMPARE(panel.layout()->contentsMargins(), margins);
    for (const QString &always : {u"Copy"_s, u"Open logs folder"_s, u"Clear"_s})
        QVERIFY2(buttonWithText(panel, always), qPrintable(always));
    // Compares presence with the flag in both directions: the drawer must have the button and the
    // page must lack it.
    QCOMPARE(buttonWithText(panel, u"Expand"_s) != nullptr, drawerControls);
    QCOMPARE(closeButton(panel) != nullptr, drawerControls);
    if (drawerControls) {
        QCOMPARE(closeButton(panel)->size(), QSize(30, 30));
        QCOMPARE(closeButton(panel)->toolTip(), u"Hide console"_s);
    }
    // The close button is a QToolButton and so is not in this list; Expand is, when the drawer
    // form has it.
    for (QPushButton *button : panel.findChildren<QPushButton *>()) {
        QCOMPARE(button->objectName(), u"halvoranSecondary"_s);
        QCOMPARE(button->minimumHeight(), 30);
    }
    // isHidden rather than isVisible, because the panel is never shown here and isVisible would be
    // false for every child.
    QVERIFY(panel.sessionPicker->isHidden());
    QVERIFY(panel.stateChip->isHidden());
    QCOMPARE(panel.view->objectName(), u"halvoranConsole"_s);
    QVERIFY(panel.view->isReadOnly());
    QCOMPARE(panel.view->lineWrapMode(), QPlainTextEdit::NoWrap);
}

void ConsolePanelTest::buttonsCallTheirCallbackOnlyWhenSet_data()
{
    QTest::addColumn<QString>("button");
    // Holds a pointer to member, so one test body can set and compare whichever callback the row
    // names.
    QTest::addColumn<std::function<void()> ConsolePanel::*>("callback");
    using Member = std::function<void()> ConsolePanel::*;
    QTest::newRow("copy") << u"Copy"_s << Member(&ConsolePanel::onCopy);
    QTest::newRow("open logs") << u"Open logs folder"_s << Member(&ConsolePanel::onOpenLogs);
    QTest::newRow("clear") << u"Clear"_s << Member(&ConsolePanel::onClear);
    QTest::newRow("expand") << u"Expand"_s << Member(&ConsolePanel::onExpand);
    // The empty text stands for the close button, which is looked up by object name instead of by
    // its label.
    QTest::newRow("close") << QString() << Member(&ConsolePanel::onHide);
}

void ConsolePanelTest::buttonsCallTheirCallbackOnlyWhenSet()
{
    QFETCH(QString, button);
    QFETCH(std::function<void()> ConsolePanel::*, callback);

    ConsolePanel panel(nullptr, ConsolePanel::DrawerMode, nullptr);
    // The cast gives both branches a common type, since a tool button and a push button are
    // related only through QAbstractButton.
    QAbstractButton *target = button.isEmpty() ? static_cast<QAbstractButton *>(closeButton(panel))
                                               : buttonWithText(panel, button);
    QVERIFY(target);
    target->click(); // nothing set: nothing happens, nothing breaks

    QStringList calls;
    // Every callback is set, not just the expected one, so a button wired to the wrong callback,
    // or to two, shows up in the list of calls.
    const QList<std::pair<QString, std::function<void()> ConsolePanel::*>> all = {
        {u"copy"_s, &ConsolePanel::onCopy},   {u"logs"_s, &ConsolePanel::onOpenLogs},
        {u"clear"_s, &ConsolePanel::onClear}, {u"expand"_s, &ConsolePanel::onExpand},
        {u"hide"_s, &ConsolePanel::onHide},
    };
    QString expected;
    for (const auto &[name, member] : all) {
        // The name is captured by value because the loop variable is gone by the time the button
        // is clicked.
        panel.*member = [&calls, name] { calls.append(name); };
        if (member == callback)
            expected = name;
    }
    target->click();
    // Comparing whole lists also fixes the count: one click must give exactly one call.
    QCOMPARE(calls, QStringList{expected});
}

void ConsolePanelTest::sessionPickerReportsTheChosenIndex()
{
    ConsolePanel panel(nullptr, ConsolePanel::PageMode, nullptr);
    panel.sessionPicker->addItems({u"Main"_s, u"Second run"_s});
    // Emitted by hand because activated reports a choice made by the user; changing the index from
    // code does not send it.
    emit panel.sessionPicker->activated(1); // unset: ignored
    QList<int> picked;
    panel.onSessionPicked = [&picked](int index) { picked.append(index); };
    emit panel.sessionPicker->activated(1);
    QCOMPARE(picked, QList<int>{1});
}

void ConsolePanelTest::stateChipShowsAColouredPillOrHides_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QStringList>("styleParts");
    // The style sheet needs decimal channels: 0x4a, 0xde, 0x80 become 74, 222, 128. The same
    // colour serves as text, as background at alpha 26 and as border at alpha 70, out of 255.
    QTest::newRow("running") << u"Running"_s << QColor(0x4a, 0xde, 0x80)
                             << QStringList{u"color: rgb(74,222,128);"_s, u"background: rgba(74,222,128,26);"_s,
                                            u"border: 1px solid rgba(74,222,128,70);"_s};
    QTest::newRow("loading") << u"Loading…"_s << QColor(0xfb, 0xbf, 0x24)
                             << QStringList{u"color: rgb(251,191,36);"_s, u"background: rgba(251,191,36,26);"_s};
    // The text must come back with its tags intact, which together with the plain text format
    // shows that they are not rendered as bold.
    QTest::newRow("markup stays text") << u"<b>Crashed</b>"_s << QColor(0xf8, 0x71, 0x71)
                                       << QStringList{u"rgba(248,113,113,70)"_s};
    QTest::newRow("empty hides") << QString() << QColor(0x4a, 0xde, 0x80) << QStringList();
}

void ConsolePanelTest::stateChipShowsAColouredPillOrHides()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(QStringList, styleParts);

    ConsolePanel panel(nullptr, ConsolePanel::PageMode, nullptr);
    // A child only counts as visible when its ancestors are shown, so without this the isVisible
    // check below would fail for every non-empty text.
    panel.show();
    panel.setState(u"Earlier"_s, Qt::white); // a shown chip must hide again for an empty text
    panel.setState(text, colour);
    QCOMPARE(panel.stateChip->isVisible(), !text.isEmpty());
    QCOMPARE(panel.stateChip->text(), text);
    QCOMPARE(panel.stateChip->textFormat(), Qt::PlainText);
    for (const QString &part : styleParts)
        QVERIFY2(panel.stateChip->styleSheet().contains(part), qPrintable(panel.stateChip->styleSheet()));
    // A percent sign left in the sheet would mean a placeholder that was never filled in.
    QVERIFY(!panel.stateChip->styleSheet().contains(u'%'));
}

// The fonts vary the chip's height, so a corner radius that suits only one text size fails on
// another row. A family that is not installed is replaced by a fallback, and the check still holds
// its meaning.
void ConsolePanelTest::stateChipIsRoundAtEveryFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("sans 13") << u"DejaVu Sans"_s << 13;
    QTest::newRow("serif 16") << u"DejaVu Serif"_s << 16;
    QTest::newRow("mono 9") << u"DejaVu Sans Mono"_s << 9;
}

// Catches a chip whose corner radius is more than half its height: the style then draws it square.
void ConsolePanelTest::stateChipIsRoundAtEveryFont()
{
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    ConsolePanel panel(nullptr, ConsolePanel::PageMode, nullptr);
    QFont font(family);
    font.setPixelSize(pixelSize);
    panel.setFont(font);
    panel.setState(u"Running"_s, QColor(0x4a, 0xde, 0x80));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Grabs the chip alone, so pixel (0, 0) is its own corner and not part of the panel around it.
    const QImage chip = panel.stateChip->grab().toImage();
    const QColor corner = chip.pixelColor(0, 0);
    // The middle of the top edge lies on the straight part of the border and gives the reference
    // strength, so no fixed alpha is needed.
    const QColor topEdge = chip.pixelColor(chip.width() / 2, 0);
    // A square corner is covered by both of its borders; a round one is left almost clear.
    QVERIFY2(corner.alphaF() < topEdge.alphaF() / 2,
             qPrintable(u"%1 %2"_s.arg(corner.alphaF()).arg(topEdge.alphaF())));
}

void ConsolePanelTest::twoPanelsShowOneDocument()
{
    QWidget window;
    QTextDocument *document = sharedDocument(&window);
    auto *layout = new QVBoxLayout(&window);
    auto *page = new ConsolePanel(&window, ConsolePanel::PageMode, document);
    auto *drawer = new ConsolePanel(&window, ConsolePanel::DrawerMode, document);
    layout->addWidget(page);
    layout->addWidget(drawer);
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(page->view->document(), document);
    QCOMPARE(drawer->view->document(), document);
    // Written only after both views are on screen, so each has to react to a change made behind
    // its back.
    appendLines(*document, 300);
    for (ConsolePanel *panel : {page, drawer}) {
        QVERIFY(panel->view->toPlainText().endsWith(u"line 299"_s));
        // Each view laid the new lines out: its scroll bar reaches the new end.
        QScrollBar *bar = panel->view->verticalScrollBar();
        // A plain text edit scrolls vertically by lines, not pixels. With 300 lines the maximum is
        // roughly 300 less the lines that fit, so it passes 200 only if the view has taken in the
        // new lines.
        QVERIFY2(bar->maximum() > 200, qPrintable(QString::number(bar->maximum())));
        QCOMPARE(bar->value(), bar->maximum());
    }
}

void ConsolePanelTest::viewFollowsTheTailUntilTheUserScrollsUp()
{
    QWidget window;
    QTextDocument *document = sharedDocument(&window);
    auto *layout = new QVBoxLayout(&window);
    auto *panel = new ConsolePanel(&window, ConsolePanel::PageMode, document);
    layout->addWidget(panel);
    window.resize(700, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ConsoleView *view = panel->view;
    QScrollBar *bar = view->verticalScrollBar();

    appendLines(*document, 200);
    // Following is the starting state: nothing has touched the scroll bar yet.
    QVERIFY(view->followTail);
    QCOMPARE(bar->value(), bar->maximum());

    // Scrolled up by more than the slack: new lines leave the view where the user put it.
    const int readingAt = bar->maximum() - ConsoleView::followSlack - 20;
    // Moving the bar from code stands in for the user's scrolling; the view has to notice it
    // through the bar's value.
    bar->setValue(readingAt);
    QVERIFY(!view->followTail);
    appendLines(*document, 50, u"more"_s);
    QCOMPARE(bar->value(), readingAt);
    // The old maximum was readingAt + followSlack + 20, and 50 more lines make it readingAt +
    // followSlack + 70. The check proves that the lines really arrived and the view stayed put by
    // choice, not for lack of new text.
    QVERIFY(bar->maximum() > readingAt + 60);

    // Just outside the slack still reads; within it following resumes.
    bar->setValue(bar->maximum() - ConsoleView::followSlack - 1);
    QVERIFY(!view->followTail);
    // The limit is inclusive: exactly followSlack lines above the end counts as being at the
    // bottom, and one line more does not.
    bar->setValue(bar->maximum() - ConsoleView::followSlack);
    QVERIFY(view->followTail);
    appendLines(*document, 50, u"again"_s);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(view->followTail);

    // Clearing while reading brings the view back to following.
    bar->setValue(0);
    QVERIFY(!view->followTail);
    // Clearing leaves nothing to scroll, so the old reading position no longer exists; the lines
    // added next must be followed without the user touching the bar.
    document->clear();
    appendLines(*document, 100, u"after clear"_s);
    QCOMPARE(bar->value(), bar->maximum());
}

void ConsolePanelTest::ownDocumentIsBoundedSharedOneKeepsItsLimit()
{
    // With no document passed in, the view uses its own and caps it, so a panel left running
    // cannot grow without end.
    ConsolePanel alone(nullptr, ConsolePanel::PageMode, nullptr);
    QCOMPARE(alone.view->document()->maximumBlockCount(), ConsoleView::ownBlockLimit);

    // Declared before the panel, so the panel is destroyed first and its view never outlives the
    // document.
    QObject owner;
    QTextDocument *document = sharedDocument(&owner);
    ConsolePanel shared(nullptr, ConsolePanel::PageMode, document);
    // Zero means no limit. The panel must not put its own cap on a document it was lent, since
    // that would delete text the other users of the document still show.
    QCOMPARE(document->maximumBlockCount(), 0);
    // Goes ten lines past the private cap; had it been applied, the oldest blocks would be dropped
    // and the count would stop at ownBlockLimit.
    appendLines(*document, ConsoleView::ownBlockLimit + 10);
    QCOMPARE(document->blockCount(), ConsoleView::ownBlockLimit + 10);
}

QTEST_MAIN(ConsolePanelTest)
#include "tst_consolepanel.moc"
