/*
 * Drives a HalvoranAccountCard on its own, without the home window, and reads its public widgets
 * back: which of its two boxes shows, which callback a button reaches, how long the coin highlight
 * lasts and how a long name is cut. Each test builds its own card, so no state passes from one to
 * the next. Tests that look at colours or widths put the home style sheet on a host widget first,
 * because the card takes its look from there.
 */
#include "WidgetLookup.h"
#include "ui/theme/StyleSheets.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/window/pages/HalvoranAccountCard.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The coin figure's colour as the window's style sheet paints it.
QString coinColour(const HalvoranAccountCard &card)
{
    // The style sheet's colour reaches the palette only once the label is polished. Showing the
    // label does that; one that is still hidden needs ensurePolished() first. name() gives
    // lower-case #rrggbb, so expected values are written that way.
    return card.coinLabel->palette().color(card.coinLabel->foregroundRole()).name();
}

} // namespace

class HalvoranAccountCardTest : public QObject
{
    Q_OBJECT

private slots:
    void showsOneBoxAtATime();
    void buttonsReachTheirCallbacks_data();
    void buttonsReachTheirCallbacks();
    void coinHighlightRunsOutByItself();
    void noHighlightWhileThePanelIsHidden();
    void longNameIsElided();
};

void HalvoranAccountCardTest::showsOneBoxAtATime()
{
    // The host owns the card and deletes it when the test ends. It has to be shown, since
    // isVisible() is false while an ancestor is hidden.
    QWidget host;
    auto *card = new HalvoranAccountCard(&host);
    host.show();
    QVERIFY(card->signedOutBox->isVisible());
    // The signed-in box may not exist yet, so a null pointer counts as not shown.
    QVERIFY(!card->signedInBox || !card->signedInBox->isVisible());
    // Filled before it is shown: the signed-in box is made then, and stays hidden.
    card->setIdentity(u"Ava"_s, u"Linked with Discord"_s, u"17"_s);
    QVERIFY(card->signedOutBox->isVisible());
    QVERIFY(!card->signedInBox->isVisible());
    card->setSignedIn(true);
    QCOMPARE(card->coinLabel->text(), u"17"_s);
    // A second identity replaces the first while the box is showing: the coin text goes from 17 to
    // 1,250, taken as ready-made text with its separator.
    card->setIdentity(u"<b>Ava</b>"_s, u"Linked with Google"_s, u"1,250"_s);
    QVERIFY(!card->signedOutBox->isVisible());
    QVERIFY(card->signedInBox->isVisible());
    QCOMPARE(card->nameLabel->textFormat(), Qt::PlainText); // a name is never markup
    QCOMPARE(card->coinLabel->text(), u"1,250"_s);
    // Back to the offer, and a repeated call that changes nothing.
    card->setSignedIn(false);
    card->setSignedIn(false);
    QVERIFY(card->signedOutBox->isVisible());
    QVERIFY(!card->signedInBox->isVisible());
}

void HalvoranAccountCardTest::buttonsReachTheirCallbacks_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("callback");
    QTest::newRow("google") << false << u"Continue with Google"_s << u"google"_s;
    QTest::newRow("discord") << false << u"Discord"_s << u"discord"_s;
    QTest::newRow("sign up") << false << u"Sign up"_s << u"signUp"_s;
    QTest::newRow("get coins") << true << u"Get coins"_s << u"getCoins"_s;
    QTest::newRow("sign out") << true << u"Sign out"_s << u"signOut"_s;
}

void HalvoranAccountCardTest::buttonsReachTheirCallbacks()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, text);
    QFETCH(QString, callback);
    HalvoranAccountCard card(nullptr);
    // This comes before the lookup because the signed-in buttons may not exist until then. The
    // card is never shown; click() needs an enabled button, not a visible one.
    card.setSignedIn(signedIn);
    QPushButton *button = buttonWithText(card, text);
    QVERIFY(button);
    button->click(); // unset callbacks: nothing happens

    QStringList calls;
    card.onGoogle = [&calls] { calls.append(u"google"_s); };
    card.onDiscord = [&calls] { calls.append(u"discord"_s); };
    card.onSignUp = [&calls] { calls.append(u"signUp"_s); };
    card.onGetCoins = [&calls] { calls.append(u"getCoins"_s); };
    card.onSignOut = [&calls] { calls.append(u"signOut"_s); };
    button->click();
    // Comparing the whole list also catches a button that reaches two callbacks or fires twice.
    QCOMPARE(calls, QStringList{callback});
}

// The gold must come back to white on its own, driven by the card's timer.
void HalvoranAccountCardTest::coinHighlightRunsOutByItself()
{
    QWidget host;
    host.setStyleSheet(homeStyleSheet());
    auto *card = new HalvoranAccountCard(&host);
    card->setSignedIn(true);
    host.show();
    QCOMPARE(coinColour(*card), u"#ffffff"_s);
    card->highlightCoinChange();
    QVERIFY(card->coinsHighlighted());
    QCOMPARE(coinColour(*card), u"#fde68a"_s);
    QCOMPARE(card->coinHighlightTimer().interval(), 1400);

    QSignalSpy ended(&card->coinHighlightTimer(), &QTimer::timeout);
    // wait() runs the event loop, without which the timer could not fire. The limit of 5000 ms
    // leaves a slow machine ample room beyond the 1400 ms.
    QVERIFY(ended.wait(5000));
    QVERIFY(!card->coinsHighlighted());
    QCOMPARE(coinColour(*card), u"#ffffff"_s);
}

void HalvoranAccountCardTest::noHighlightWhileThePanelIsHidden()
{
    QWidget host;
    host.setStyleSheet(homeStyleSheet());
    auto *card = new HalvoranAccountCard(&host);
    host.show(); // signed out: the coin panel is not shown
    card->highlightCoinChange();
    QVERIFY(!card->coinsHighlighted());
    card->setIdentity(u"Ava"_s, QString(), u"17"_s); // the panel exists now, still hidden
    card->highlightCoinChange();
    QVERIFY(!card->coinsHighlighted());
    // The label has not been shown, so without this its palette might not hold the style sheet's
    // white yet.
    card->coinLabel->ensurePolished();
    QCOMPARE(coinColour(*card), u"#ffffff"_s);
}

// Catches a long name cut mid-letter with nothing to read the rest by.
void HalvoranAccountCardTest::longNameIsElided()
{
    QWidget host;
    host.setStyleSheet(homeStyleSheet());
    auto *card = new HalvoranAccountCard(&host);
    const QString name = u"Wonderfully_Long_Player_Name_Of_The_Server_Community"_s;
    card->setIdentity(name, u"Linked with Discord"_s, u"17"_s);
    card->setSignedIn(true);
    card->setFixedWidth(260);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto *label = dynamic_cast<ElidingLabel *>(card->nameLabel);
    QVERIFY(label);
    // text() must still give the full name; only what is drawn is shortened.
    QCOMPARE(label->text(), name);
    QVERIFY(label->isElided());
    QVERIFY(label->geometry().right() < card->width());
}

QTEST_MAIN(HalvoranAccountCardTest)
#include "tst_halvoranaccountcard.moc"
