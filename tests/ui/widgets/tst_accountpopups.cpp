/*
 * Drives the account switcher and the Discord pop-up through their states and reads the result
 * back from the widget tree: rows, labels, buttons, layout items and colours. Small builders make
 * the input, setEntries or setState hands it over, and lookup helpers find the widgets by type,
 * size or text. The click tests that expect a call record the pop-up's visibility inside its
 * callback, so "visible 0" proves that it closed before calling out. Those pop-ups are read again
 * after closing, so they have to outlive it.
 */
#include "WidgetLookup.h"
#include "ui/widgets/AccountPopup.h"
#include "ui/widgets/DiscordPopup.h"
#include "ui/widgets/HoverRow.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;


// Lets the state travel through a QTest data column and QFETCH.
Q_DECLARE_METATYPE(DiscordPopupState)

namespace {

// The face is 72 pixels at ratio 2, so it measures 36 x 36 in logical units, the label size by
// which the click test finds it.
SwitcherEntry account(const QString &id, bool active)
{
    QPixmap face(72, 72);
    face.fill(Qt::darkGreen);
    face.setDevicePixelRatio(2);
    return SwitcherEntry{id, u"Player "_s + id, u"Microsoft account"_s, face, active};
}

// The rows in their order; the rows have no meta-object of their own, so findChildren cannot tell them.
QList<HoverRow *> rowsOf(const QWidget &popup)
{
    // Looks at direct children alone, in the order they were added: the accounts first, then "Add
    // account" and "Manage accounts". Tests index into the list on that basis.
    QList<HoverRow *> rows;
    for (QObject *child : popup.children())
        if (auto *row = dynamic_cast<HoverRow *>(child))
            rows.append(row);
    return rows;
}

// Recognises the badge by its 22 x 22 size together with its colour in the style sheet; a change
// to either in the row has to be repeated here.
bool hasCheckBadge(const HoverRow *row)
{
    for (QLabel *label : row->findChildren<QLabel *>())
        if (label->size() == QSize(22, 22) && label->styleSheet().contains(u"#7666e8"_s))
            return true;
    return false;
}

// Relies on the body being the first label found with word wrap; null when no label wraps.
QLabel *bodyLabel(const DiscordPopup &popup)
{
    for (QLabel *label : popup.findChildren<QLabel *>())
        if (label->wordWrap())
            return label;
    return nullptr;
}

// The display name and username are filled in even for an unlinked state, so a test can tell that
// the pop-up hides them when there is no link.
DiscordPopupState discordState(bool linked, bool waiting, const QString &error = QString(),
                               const QString &accountName = u"Steve"_s)
{
    DiscordPopupState state;
    state.linked = linked;
    state.waiting = waiting;
    state.error = error;
    state.accountName = accountName;
    state.displayName = u"Ada"_s;
    state.username = u"ada.l"_s;
    return state;
}

} // namespace

// The account switcher's rows, badges and clicks, and the Discord pop-up's text, badges and buttons.
class AccountPopupsTest : public QObject
{
    Q_OBJECT

private slots:
    void accountRowsMarkTheActiveOnes_data();
    void accountRowsMarkTheActiveOnes();
    void clickOnTheFacePicksAfterClosing();
    void footerRowsCloseThenCall_data();
    void footerRowsCloseThenCall();
    void discordBodyPrecedence_data();
    void discordBodyPrecedence();
    void discordBadgesOnlyWhenLinkedAndInServerOrBoosting_data();
    void discordBadgesOnlyWhenLinkedAndInServerOrBoosting();
    void discordHeaderAndButtonsFollowTheLink();
    void waitingLinkButtonCannotBeClicked();
    void discordButtonsCloseThenCall_data();
    void discordButtonsCloseThenCall();
    void outsideNamesStayText();
};

void AccountPopupsTest::accountRowsMarkTheActiveOnes_data()
{
    QTest::addColumn<QList<bool>>("active");
    QTest::newRow("no accounts") << QList<bool>();
    QTest::newRow("one active of three") << QList<bool>{false, true, false};
    QTest::newRow("none active") << QList<bool>{false, false};
    QTest::newRow("two active") << QList<bool>{true, true};
}

// Feeds one entry per flag and checks that the selected state and the badge follow that flag row
// by row, with several active rows or none allowed.
void AccountPopupsTest::accountRowsMarkTheActiveOnes()
{
    QFETCH(QList<bool>, active);

    QWidget owner;
    // Declared after its owner, the pop-up is destroyed first and leaves the owner's child list,
    // so it is not deleted twice.
    AccountPopup popup(&owner);
    QList<SwitcherEntry> entries;
    for (int i = 0; i < active.size(); ++i)
        entries.append(account(QString::number(i), active.at(i)));
    popup.setEntries(entries);
    QCOMPARE(popup.width(), 372);

    const QList<HoverRow *> rows = rowsOf(popup);
    // The two footers are there even without accounts. The count is checked before the rows are
    // indexed.
    QCOMPARE(rows.size(), active.size() + 2);
    for (int i = 0; i < active.size(); ++i) {
        QCOMPARE(rows.at(i)->selected, active.at(i));
        QCOMPARE(hasCheckBadge(rows.at(i)), active.at(i));
        QCOMPARE(rows.at(i)->height(), 54);
    }
    QCOMPARE(rows.at(active.size())->accessibleName(), u"Add account"_s);
    QCOMPARE(rows.at(active.size() + 1)->accessibleName(), u"Manage accounts"_s);
    QCOMPARE(popup.layout->itemAt(0)->widget()->property("text").toString(), u"ACCOUNTS"_s);
    // Title, rows, spacing, divider, spacing, two footers: nothing else.
    QCOMPARE(popup.layout->count(), 1 + active.size() + 3 + 2);
}

// Clicks the second, inactive row at the centre of its face picture and expects one pick with that
// row's id, made when the pop-up is already hidden.
void AccountPopupsTest::clickOnTheFacePicksAfterClosing()
{
    QWidget owner;
    // On the heap, the pop-up is deleted by its owner at the end of the test.
    auto *popup = new AccountPopup(&owner);
    popup->setEntries({account(u"a"_s, true), account(u"b"_s, false)});
    QStringList picks;
    popup->onPick = [&picks, popup](const QString &id) {
        // The bool is formatted as a number, 0 for hidden and 1 for visible.
        picks.append(u"%1 visible %2"_s.arg(id).arg(popup->isVisible()));
    };
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup));

    HoverRow *row = rowsOf(*popup).at(1);
    QLabel *face = nullptr;
    for (QLabel *label : row->findChildren<QLabel *>())
        if (label->size() == QSize(36, 36))
            face = label;
    QVERIFY(face);
    // The face lets the click through to the row.
    const QPoint onFace = face->geometry().center();
    // childAt skips widgets that are transparent for mouse events. This check is needed because
    // the simulated click below goes straight to the row and would reach it even if the face took
    // real clicks.
    QCOMPARE(row->childAt(onFace), nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, onFace);
    QCOMPARE(picks, QStringList{u"b visible 0"_s});
}

void AccountPopupsTest::footerRowsCloseThenCall_data()
{
    // 0 is "Add account" and 1 is "Manage accounts", counted from the first row after the
    // accounts.
    QTest::addColumn<int>("footer");
    QTest::addColumn<bool>("set");
    QTest::addColumn<bool>("signInWaiting");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("add") << 0 << true << false << QStringList{u"add visible 0"_s};
    QTest::newRow("manage") << 1 << true << false << QStringList{u"manage visible 0"_s};
    // Without a callback the click still closes the pop-up; the last check of the test covers
    // that.
    QTest::newRow("add, unset") << 0 << false << false << QStringList();
    // A second sign-in would only be refused: the row is disabled, and the pop-up stays.
    QTest::newRow("add while a sign-in waits") << 0 << true << true << QStringList();
    QTest::newRow("manage while a sign-in waits")
        << 1 << true << true << QStringList{u"manage visible 0"_s};
}

// Runs one footer row through enabling, hover and click, then checks both the recorded calls and
// whether the pop-up is still open.
void AccountPopupsTest::footerRowsCloseThenCall()
{
    QFETCH(int, footer);
    QFETCH(bool, set);
    QFETCH(bool, signInWaiting);
    QFETCH(QStringList, calls);

    QWidget owner;
    auto *popup = new AccountPopup(&owner);
    popup->setEntries({account(u"a"_s, true)}, signInWaiting);
    QStringList seen;
    if (set) {
        popup->onAdd = [&seen, popup] { seen.append(u"add visible %1"_s.arg(popup->isVisible())); };
        popup->onManage = [&seen, popup] { seen.append(u"manage visible %1"_s.arg(popup->isVisible())); };
    }
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    // One account row comes first, so footer 0 is row 1 and footer 1 is row 2.
    HoverRow *row = rowsOf(*popup).at(1 + footer);
    // A waiting sign-in disables "Add account" alone; "Manage accounts" keeps working.
    QCOMPARE(row->isEnabled(), !(signInWaiting && footer == 0));
    // A disabled row does not light up under the mouse.
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), row->mapToGlobal(QPointF(20, 20)));
    QCoreApplication::sendEvent(row, &enter);
    // Read straight after the event, before the event loop can run the hover animation to its end.
    QCOMPARE(row->mouse.hover.animation.state() == QAbstractAnimation::Running, row->isEnabled());
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(seen, calls);
    // An enabled row closes the pop-up whether or not a callback is set; a disabled one leaves it
    // open.
    QCOMPARE(popup->isVisible(), !row->isEnabled());
}

// The rows fix the order error, waiting, linked, unlinked: a state that is linked, waiting and has
// an error shows the error. An empty account name turns into "your account" in both the linked and
// the unlinked text.
void AccountPopupsTest::discordBodyPrecedence_data()
{
    QTest::addColumn<DiscordPopupState>("state");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("errorColour");
    const QString waiting = u"Finish linking in your browser. This window updates when it's done."_s;
    QTest::newRow("error beats everything")
        << discordState(true, true, u"Service unavailable"_s) << u"Service unavailable"_s << true;
    QTest::newRow("error while unlinked") << discordState(false, false, u"Timed out"_s) << u"Timed out"_s << true;
    QTest::newRow("waiting, unlinked") << discordState(false, true) << waiting << false;
    QTest::newRow("waiting beats linked") << discordState(true, true) << waiting << false;
    QTest::newRow("linked")
        << discordState(true, false)
        << u"Linked to Steve. Server roles and booster rewards follow this account."_s << false;
    QTest::newRow("linked, no account name")
        << discordState(true, false, QString(), QString())
        << u"Linked to your account. Server roles and booster rewards follow this account."_s << false;
    QTest::newRow("unlinked")
        << discordState(false, false)
        << u"Link your Discord to Steve to sync your Halvoran server roles and booster rewards."_s << false;
    QTest::newRow("unlinked, no account name")
        << discordState(false, false, QString(), QString())
        << u"Link your Discord to your account to sync your Halvoran server roles and booster rewards."_s << false;
}

void AccountPopupsTest::discordBodyPrecedence()
{
    QFETCH(DiscordPopupState, state);
    QFETCH(QString, body);
    QFETCH(bool, errorColour);

    // The text is checked twice, as bodyText returns it and as the label shows it, so a label fed
    // from elsewhere fails too.
    QCOMPARE(DiscordPopup::bodyText(state), body);
    QWidget owner;
    DiscordPopup popup(&owner);
    popup.setState(state);
    QLabel *label = bodyLabel(popup);
    QVERIFY(label);
    QCOMPARE(label->text(), body);
    // The pop-up is not shown in this test, so its style has to be applied by hand before the
    // label's palette can be read.
    popup.ensurePolished();
    QCOMPARE(label->palette().color(label->foregroundRole()).name(),
             errorColour ? u"#fca5a5"_s : u"#a0a1aa"_s);
}

void AccountPopupsTest::discordBadgesOnlyWhenLinkedAndInServerOrBoosting_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("inServer");
    QTest::addColumn<bool>("booster");
    QTest::addColumn<QStringList>("badges");
    const QString server = u"In Halvoran server"_s;
    const QString booster = u"Booster"_s;
    QTest::newRow("linked, neither") << true << false << false << QStringList();
    QTest::newRow("linked, member") << true << true << false << QStringList{server};
    QTest::newRow("linked, booster") << true << false << true << QStringList{booster};
    QTest::newRow("linked, both") << true << true << true << QStringList{server, booster};
    // The flags alone are not enough: without a link neither badge appears.
    QTest::newRow("unlinked, both flags") << false << true << true << QStringList();
}

// Keeps the two badge texts out of all label texts in the order found, so the comparison also
// fixes the server badge before the booster badge.
void AccountPopupsTest::discordBadgesOnlyWhenLinkedAndInServerOrBoosting()
{
    QFETCH(bool, linked);
    QFETCH(bool, inServer);
    QFETCH(bool, booster);
    QFETCH(QStringList, badges);

    QWidget owner;
    DiscordPopup popup(&owner);
    DiscordPopupState state = discordState(linked, false);
    state.inServer = inServer;
    state.booster = booster;
    popup.setState(state);
    QStringList shown;
    for (const QString &text : labelTexts(popup))
        if (text == u"In Halvoran server"_s || text == u"Booster"_s)
            shown.append(text);
    QCOMPARE(shown, badges);
    // Header, spacing 10, body, [spacing 8, badges,] spacing 12, buttons.
    QCOMPARE(popup.layout->count(), badges.isEmpty() ? 5 : 7);
}

// Takes one pop-up from linked and waiting to unlinked, so it covers the header and buttons of
// both states as well as the removal of the old ones by a second setState.
void AccountPopupsTest::discordHeaderAndButtonsFollowTheLink()
{
    QWidget owner;
    DiscordPopup popup(&owner);
    QCOMPARE(popup.width(), 392);

    // Linked while the browser step runs: linked header and buttons, the browser text in the body.
    popup.setState(discordState(true, true));
    QStringList texts = labelTexts(popup);
    QVERIFY(texts.contains(u"Ada"_s));
    QVERIFY(texts.contains(u"@ada.l"_s));
    QVERIFY(texts.contains(u"Linked"_s));
    QVERIFY(buttonWithText(popup, u"Unlink"_s));
    QCOMPARE(buttonWithText(popup, u"Unlink"_s)->objectName(), u"halvoranDanger"_s);
    QVERIFY(buttonWithText(popup, u"Open accounts"_s));
    QVERIFY(!buttonWithText(popup, u"Link Discord"_s));

    popup.setState(discordState(false, false));
    // Carries out pending deleteLater calls now, since no event loop runs here. Widgets of the
    // linked state still waiting for deletion would otherwise be found by the lookups below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    texts = labelTexts(popup);
    QVERIFY(texts.contains(u"Discord"_s));
    QVERIFY(texts.contains(u"Not linked"_s));
    QVERIFY(!texts.contains(u"Ada"_s));
    QVERIFY(!buttonWithText(popup, u"Unlink"_s));
    QVERIFY(buttonWithText(popup, u"Link Discord"_s)->isEnabled());
}

// The button stays in place with a waiting text but is disabled. A disabled widget drops mouse
// events, so the click neither starts a second link nor closes the pop-up.
void AccountPopupsTest::waitingLinkButtonCannotBeClicked()
{
    QWidget owner;
    auto *popup = new DiscordPopup(&owner);
    int links = 0;
    popup->onLink = [&links] { ++links; };
    popup->setState(discordState(false, true));
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QPushButton *button = buttonWithText(*popup, u"Waiting for browser…"_s);
    QVERIFY(button);
    QVERIFY(!button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(links, 0);
    QVERIFY(popup->isVisible());
}

void AccountPopupsTest::discordButtonsCloseThenCall_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("call");
    QTest::newRow("link") << false << u"Link Discord"_s << u"link"_s;
    QTest::newRow("unlink") << true << u"Unlink"_s << u"unlink"_s;
    QTest::newRow("open accounts") << true << u"Open accounts"_s << u"accounts"_s;
}

// Clicks the same button twice on one pop-up, first without callbacks and then with all three set,
// so a button wired to the wrong callback records the wrong name.
void AccountPopupsTest::discordButtonsCloseThenCall()
{
    QFETCH(bool, linked);
    QFETCH(QString, button);
    QFETCH(QString, call);

    QWidget owner;
    auto *popup = new DiscordPopup(&owner);
    popup->setState(discordState(linked, false));
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    buttonWithText(*popup, button)->click(); // nothing set: only closes
    QVERIFY(!popup->isVisible());

    QStringList seen;
    const auto record = [&seen, popup](const QString &name) {
        // The name is captured by value because the returned function outlives this call's
        // parameter; the list is shared by reference.
        return [&seen, popup, name] { seen.append(u"%1 visible %2"_s.arg(name).arg(popup->isVisible())); };
    };
    popup->onLink = record(u"link"_s);
    popup->onUnlink = record(u"unlink"_s);
    popup->onOpenAccounts = record(u"accounts"_s);
    // Shown again after closing, so the pop-up must not delete itself when it closes.
    popup->show();
    buttonWithText(*popup, button)->click();
    QCOMPARE(seen, QStringList{call + u" visible 0"_s});
}

// Puts markup into the names and the error text and expects plain text format on each label that
// shows a "<". With QLabel's default automatic format such strings could be drawn as rich text.
void AccountPopupsTest::outsideNamesStayText()
{
    QWidget owner;
    DiscordPopup discord(&owner);
    // An error takes the place of the linked text in the body, so this markup reaches the body
    // label although the state is linked.
    DiscordPopupState state = discordState(true, false, u"<a href=\"x\">retry</a>"_s);
    state.displayName = u"<b>Ada</b>"_s;
    discord.setState(state);
    AccountPopup accounts(&owner);
    SwitcherEntry hostile = account(u"a"_s, false);
    hostile.name = u"<img src=x>"_s;
    accounts.setEntries({hostile});
    for (QWidget *popup : {static_cast<QWidget *>(&discord), static_cast<QWidget *>(&accounts)})
        for (QLabel *label : popup->findChildren<QLabel *>())
            if (label->text().contains(u'<'))
                QCOMPARE(label->textFormat(), Qt::PlainText);
    // The loop above passes when no label contains a "<", so these two checks make sure that both
    // names are really shown, markup and all.
    QVERIFY(labelTexts(discord).contains(u"<b>Ada</b>"_s));
    QVERIFY(labelTexts(accounts).contains(u"<img src=x>"_s));
}

QTEST_MAIN(AccountPopupsTest)
#include "tst_accountpopups.moc"
