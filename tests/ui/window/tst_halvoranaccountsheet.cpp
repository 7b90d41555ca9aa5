/*
 * Exercises HalvoranAccountSheet laid over a plain parent widget: email entry, the provider
 * buttons, the switch between signing in and creating an account, the message box, the ways it
 * closes and its size against the parent's height. Each test makes its own Host, which shows the
 * sheet, then acts through the sheet's public widgets and reads text, visibility and geometry
 * back. The sheet hands its results out through onGoogle, onDiscord and onEmail, which stay unset
 * unless a test fills them.
 */
#include "ui/logic/HalvoranSignInMessages.h"
#include "ui/theme/StyleSheets.h"
#include "ui/window/pages/HalvoranAccountSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The window's central widget stand-in with the sheet shown over it, as the window shows it.
struct Host {
    explicit Host(QSize size = QSize(1000, 760))
    {
        widget.setStyleSheet(homeStyleSheet()); // as under the window's central widget
        widget.resize(size);
        sheet = new HalvoranAccountSheet(&widget);
        widget.show();
        sheet->show();
        // Called once the parent has its size and both are shown, so a test can read heights
        // straight away without running the event loop first.
        sheet->fitToWindow();
    }
    QWidget widget;
    // Owned by widget as its child, so it is not deleted here and must not be used once widget is
    // gone.
    HalvoranAccountSheet *sheet = nullptr;
};

// Gives an empty string while the box is hidden, so text left in the label from an earlier message
// is not taken for one on show.
QString messageText(const HalvoranAccountSheet &sheet)
{
    return sheet.messageBox->isVisible() ? sheet.messageLabel->text() : QString();
}

} // namespace

class HalvoranAccountSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void emailEntry_data();
    void emailEntry();
    void buttonsWithoutHandlersShowPreviewNotices();
    void providerButtonsCallTheirHandlers();
    void footerLinkSwitchesTheMode();
    void messageBoxFollowsMessageAndMode();
    void hiding_data();
    void hiding();
    void scrollsOnlyWhenTheWindowIsTooLow_data();
    void scrollsOnlyWhenTheWindowIsTooLow();
    void followsTheParentsSize();
    void messagesShowWhole_data();
    void messagesShowWhole();
};

// A refused address must say what to do and keep the typing; a good one reaches the owner
// trimmed, whether the button or Return sent it.
void HalvoranAccountSheetTest::emailEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("withReturn");
    QTest::addColumn<QString>("sent"); // empty: refused
    // Blanks around an address are dropped, while the blank inside one further down gets it
    // refused.
    QTest::newRow("button, good") << u" ava@example.com "_s << false << u"ava@example.com"_s;
    QTest::newRow("return, good") << u"ava@example.com"_s << true << u"ava@example.com"_s;
    QTest::newRow("button, one letter after the dot") << u"ava@example.c"_s << false << QString();
    QTest::newRow("return, blank inside") << u"av a@example.com"_s << true << QString();
    QTest::newRow("button, empty") << QString() << false << QString();
}

void HalvoranAccountSheetTest::emailEntry()
{
    QFETCH(QString, typed);
    QFETCH(bool, withReturn);
    QFETCH(QString, sent);
    Host host;
    // Collects each call rather than the last one, so a Return that sent the address and also set
    // off the button would show up as two entries.
    QStringList received;
    host.sheet->onEmail = [&received](const QString &address) { received.append(address); };
    host.sheet->emailEdit->setText(typed);
    if (withReturn)
        QTest::keyClick(host.sheet->emailEdit, Qt::Key_Return);
    else
        host.sheet->emailButton->click();

    if (sent.isEmpty()) {
        QVERIFY(received.isEmpty());
        QCOMPARE(messageText(*host.sheet),
                 u"Enter your email address, then press the button again."_s);
        // The typing is kept exactly as entered, not trimmed, so the player can correct it.
        QCOMPARE(host.sheet->emailEdit->text(), typed);
        // Focus may arrive only after the event loop has run, so it is polled rather than checked
        // once.
        QTRY_VERIFY(host.sheet->emailEdit->hasFocus());
    } else {
        QCOMPARE(received, QStringList{sent});
        QVERIFY(!host.sheet->messageBox->isVisible());
    }
}

// The screenshot mode sets no handlers; its buttons must explain themselves, not do nothing.
void HalvoranAccountSheetTest::buttonsWithoutHandlersShowPreviewNotices()
{
    Host host;
    host.sheet->googleButton->click();
    QCOMPARE(messageText(*host.sheet),
             u"Google sign-in isn't live yet. This is a preview of the layout."_s);
    // The box is still open from the Google notice; the new text has to replace the old one.
    host.sheet->discordButton->click();
    QCOMPARE(messageText(*host.sheet),
             u"Discord sign-in is coming later. Use Google when it opens."_s);
    // The address must be a good one here: an empty field would bring up the request to enter an
    // address, not the preview notice.
    host.sheet->emailEdit->setText(u"ava@example.com"_s);
    host.sheet->emailButton->click();
    QCOMPARE(messageText(*host.sheet),
             u"Email sign-in isn't live yet. This is a preview of the layout."_s);
}

void HalvoranAccountSheetTest::providerButtonsCallTheirHandlers()
{
    Host host;
    QStringList calls;
    host.sheet->onGoogle = [&calls] { calls.append(u"google"_s); };
    host.sheet->onDiscord = [&calls] { calls.append(u"discord"_s); };
    host.sheet->googleButton->click();
    host.sheet->discordButton->click();
    QCOMPARE(calls, (QStringList{u"google"_s, u"discord"_s}));
    // A provider button with a handler leaves the notice to that handler, so the box stays closed.
    QVERIFY(!host.sheet->messageBox->isVisible());
}

void HalvoranAccountSheetTest::footerLinkSwitchesTheMode()
{
    Host host;
    QCOMPARE(host.sheet->titleLabel->text(), u"Sign in"_s);
    // The href is the word the label passes to linkActivated, so it has to match what is emitted
    // below.
    QVERIFY(host.sheet->footerLabel->text().contains(u"href='up'"_s));

    // Emitted directly in place of a mouse click, which would depend on where the link lands in
    // the laid-out text.
    Q_EMIT host.sheet->footerLabel->linkActivated(u"up"_s);
    QCOMPARE(host.sheet->titleLabel->text(), u"Create an account"_s);
    QVERIFY(host.sheet->subtitleLabel->text().contains(u"Create it with"_s));
    QVERIFY(host.sheet->footerLabel->text().startsWith(u"Already have an account?"_s));
    QCOMPARE(host.sheet->emailButton->text(), u"Email me a sign-in code"_s);

    Q_EMIT host.sheet->footerLabel->linkActivated(u"in"_s);
    QCOMPARE(host.sheet->titleLabel->text(), u"Sign in"_s);
    QVERIFY(host.sheet->subtitleLabel->text().contains(u"Sign in with"_s));
}

void HalvoranAccountSheetTest::messageBoxFollowsMessageAndMode()
{
    Host host;
    QVERIFY(!host.sheet->messageBox->isVisible());
    // Even an empty message opens the box. Its label height is the baseline that the longer
    // message must exceed.
    host.sheet->setMessage(QString());
    QVERIFY(host.sheet->messageBox->isVisible());
    const int emptyHeight = host.sheet->messageLabel->height();

    host.sheet->setMessage(u"<div style='font-size:22px'>ABCD</div><div>line</div>"_s);
    QVERIFY(host.sheet->messageLabel->height() > emptyHeight);
    // The card has to grow along with the message; lower than its size hint it would squeeze what
    // it holds. All this is read right after setMessage(), so the layout must be up to date when
    // that returns.
    QVERIFY(host.sheet->card->height() >= host.sheet->card->sizeHint().height());

    // Setting the mode takes away a message that belonged to the step before.
    host.sheet->setMode(true);
    QVERIFY(!host.sheet->messageBox->isVisible());
}

// The sheet takes every press: only Escape, the close button and the dimmed area close it.
void HalvoranAccountSheetTest::hiding_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("escape") << u"escape"_s << true;
    QTest::newRow("other key") << u"key"_s << false;
    QTest::newRow("close button") << u"close"_s << true;
    QTest::newRow("dimmed area") << u"outside"_s << true;
    QTest::newRow("on the card") << u"card"_s << false;
}

void HalvoranAccountSheetTest::hiding()
{
    QFETCH(QString, action);
    QFETCH(bool, hidden);
    Host host;
    HalvoranAccountSheet &sheet = *host.sheet;
    QVERIFY(sheet.isVisible());
    // The press outside uses the sheet's coordinates, close to its top left corner and clear of
    // the card; the press on the card uses the card's own coordinates.
    if (action == "escape"_L1)
        QTest::keyClick(&sheet, Qt::Key_Escape);
    else if (action == "key"_L1)
        QTest::keyClick(&sheet, Qt::Key_A);
    else if (action == "close"_L1)
        sheet.closeButton->click();
    else if (action == "outside"_L1)
        QTest::mouseClick(&sheet, Qt::LeftButton, {}, QPoint(5, 5));
    else // the card's padding takes no press itself, so it travels up to the sheet
        QTest::mouseClick(sheet.card, Qt::LeftButton, {}, QPoint(10, 60));
    // isHidden() asks about the sheet itself, whatever the state of its parent.
    QCOMPARE(sheet.isHidden(), hidden);
}

// Too low a window must still let the player reach every button by scrolling.
void HalvoranAccountSheetTest::scrollsOnlyWhenTheWindowIsTooLow_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("tall") << 1000 << false;
    QTest::newRow("low") << 260 << true;
    QTest::newRow("lower than the floor") << 120 << true;
}

void HalvoranAccountSheetTest::scrollsOnlyWhenTheWindowIsTooLow()
{
    QFETCH(int, windowHeight);
    QFETCH(bool, scrolls);
    Host host(QSize(1000, windowHeight));
    const int cardHeight = host.sheet->card->height();
    if (scrolls) {
        // The scroll area is 28 px lower than the window but not under 240 px. Both low rows end
        // at that floor: 260 - 28 = 232 and 120 - 28 = 92 each give 240, which for the window of
        // 120 px is more than its own height.
        QCOMPARE(host.sheet->scrollArea->height(), std::max(windowHeight - 28, 240));
        QCOMPARE(host.sheet->scrollArea->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    } else {
        // When everything fits, the area is the card's height plus 2 px, and the bar is switched
        // off so that it can't appear beside a card that needs none.
        QCOMPARE(host.sheet->scrollArea->height(), cardHeight + 2);
        QCOMPARE(host.sheet->scrollArea->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
}

void HalvoranAccountSheetTest::followsTheParentsSize()
{
    Host host(QSize(1000, 1000));
    host.widget.resize(900, 300);
    // The new size reaches the sheet through events, hence the polling. Once the geometry is
    // right, the scroll area must already have followed.
    QTRY_COMPARE(host.sheet->geometry(), QRect(0, 0, 900, 300));
    // 300 - 28 = 272 lies above the 240 px floor, so here the height really does depend on the
    // window's.
    QCOMPARE(host.sheet->scrollArea->height(), 300 - 28);
}

// Catches a message box lower than its text: the device code's last line used to sit under
// "Continue with Google".
void HalvoranAccountSheetTest::messagesShowWhole_data()
{
    // The rows take their text from the sign-in message functions instead of made-up markup, so a
    // change to those messages is measured here too.
    QTest::addColumn<QString>("html");
    QTest::newRow("device code")
        << webSignInCodeMessage(u"WXYZ-4821"_s, u"https://example.invalid/link?device=1"_s);
    QTest::newRow("opening") << webSignInOpeningMessage(u"email"_s);
    QTest::newRow("long failure")
        << webSignInFailedMessage(u"The store could not start a sign-in right now. Check your "
                                  "connection, wait a minute and try again; if it keeps failing, "
                                  "tell us what you were doing."_s);
}

void HalvoranAccountSheetTest::messagesShowWhole()
{
    QFETCH(QString, html);
    Host host;
    host.sheet->setMessage(html);
    QLabel *label = host.sheet->messageLabel;
    QTRY_VERIFY(label->isVisible());
    // heightForWidth() is the height the wrapped text needs at the label's present width; anything
    // less cuts off its last lines. On failure both figures are printed.
    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
             qPrintable(u"%1 px for %2 px of text"_s.arg(label->height())
                            .arg(label->heightForWidth(label->width()))));
    // mapTo() turns the label's bottom edge into the card's coordinates, since its own start at
    // the label. Touching the button's top is allowed, reaching below it is not.
    QVERIFY(label->mapTo(host.sheet->card, QPoint(0, label->height())).y()
            <= host.sheet->googleButton->y());
}

// The test class is declared in this source file, so its moc code is included below, after the
// class is complete.
QTEST_MAIN(HalvoranAccountSheetTest)
#include "tst_halvoranaccountsheet.moc"
