/*
 * Tests run a HomeWindow against a fake store and read the widgets the player would see. The
 * fixture, server and store fake are rebuilt around every test function, and the environment
 * variables must be in place before a window is opened. A sign-in goes from the card or the window
 * to the wallet, which polls the store; its signals then update the sheet, the toast and the card.
 * Later balances come over a stream, or are handed to the window directly where timing is not
 * under test.
 */
#include "FakeServer.h"
#include "FakeStoreApi.h"
#include "WidgetLookup.h"
#include "WindowFixture.h"
#include "ui/logic/HalvoranSignInMessages.h"
#include "ui/window/pages/HalvoranAccountCard.h"
#include "ui/window/pages/HalvoranAccountSheet.h"
#include "ui/window/HalvoranAccountController.h"
#include "ui/window/HomeWindow.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The same JSON shape serves as the store's answer and as direct input for
// WalletSnapshot::fromJson, so pushed and hand-applied snapshots cannot drift apart in these
// tests.
QJsonObject walletJson(const QString &name, int coins, const QStringList &via, bool plus)
{
    return QJsonObject{
        {"account"_L1, QJsonObject{{"name"_L1, name}, {"via"_L1, QJsonArray::fromStringList(via)}}},
        {"coins"_L1, coins},
        {"plus"_L1, QJsonObject{{"active"_L1, plus}}},
    };
}

const QString signedInToast =
    u"Signed in to Halvoran. Coins and Halvoran+ now sync with the site and the game."_s;

} // namespace

// The web-account card and sheet of a real window, signed in through the store fake on
// loopback, with the browser kept shut.
class HomeWindowHalvoranAccountTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wholeSignInThroughTheStore();
    void cardFollowsSnapshots_data();
    void cardFollowsSnapshots();
    void signOutKeepsTheLastName();
    void restartShowsTheProvidersTheStoreReports();
    void sheetShowsFailuresEscapedAndIgnoresCodesWhenClosed();
    void mockModeShowsSamplesAndPreviewNotices();

private:
    std::unique_ptr<HomeWindow> openWindow();
    bool signIn(HomeWindow &window);

    // Members are destroyed in reverse order, so the store goes before the server it was built on,
    // just as in cleanup().
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<FakeServer> m_server;
    std::unique_ptr<FakeStoreApi> m_store;
};

// Qt Test calls this before each test function and each data row, so no row sees the wallet or
// streams of the one before. A failed QVERIFY here skips the test itself.
void HomeWindowHalvoranAccountTest::init()
{
    // The server must listen first: its address goes into the fixture's options and into
    // HALVORAN_STORE_API below.
    m_server = std::make_unique<FakeServer>();
    QVERIFY(m_server->listen());
    m_fixture = std::make_unique<WindowFixture>(
        WindowFixture::Options{.servicesBase = m_server->baseUrl().toString(), .mock = false});
    // This path must match the one in HALVORAN_STORE_API, or the window would ask for addresses
    // the fake does not answer.
    m_store = std::make_unique<FakeStoreApi>(*m_server, u"/api/stripe"_s);
    m_store->setHeartbeatInterval(0);
    // The fake's own sample picture lives off this machine: nothing may look it up.
    m_store->setWallet(walletJson(u"<b>Wren</b>"_s, 4321, {u"discord"_s, u"email"_s}, true));
    m_fixture->environment.set("HALVORAN_STORE_API",
                               m_server->url(u"/api/stripe"_s).toString().toUtf8());
    m_fixture->environment.set("HALVORAN_NO_BROWSER", "1");
}

void HomeWindowHalvoranAccountTest::cleanup()
{
    // The store was given a reference to the server, so it has to go first.
    m_store.reset();
    m_server.reset();
    m_fixture.reset();
}

std::unique_ptr<HomeWindow> HomeWindowHalvoranAccountTest::openWindow()
{
    auto window = std::make_unique<HomeWindow>();
    // Without show() the isVisible() checks on the card and sheet would fail, since a child is
    // visible only when its window is.
    window->show();
    return window;
}

// Gives back a bool because QVERIFY returns without a value and so cannot stand in a function like
// this. Callers wrap the call in QVERIFY themselves.
bool HomeWindowHalvoranAccountTest::signIn(HomeWindow &window)
{
    m_store->setApproveAfterPolls(1);
    // The spy is connected before the sign-in starts. wait() counts only emissions that come while
    // it runs, so the signal has to arrive through the event loop.
    QSignalSpy signedIn(&window.wallet(), &HalvoranWallet::signedInChanged);
    window.startWebSignIn(QString(), QString());
    return signedIn.wait(10000) && window.wallet().isSignedIn();
}

// The whole road: the code shown safely, approval closing the sheet with the toast, the card
// showing the store's player, and a change pushed live reaching the card with its highlight.
void HomeWindowHalvoranAccountTest::wholeSignInThroughTheStore()
{
    // The code carries markup and an ampersand, so the sheet has to turn it into
    // "&lt;b&gt;AB&amp;CD" before putting it into its message.
    m_store->setUserCode(u"<b>AB&CD</b>"_s);
    m_store->setPollHoldMs(150); // pending polls answer "not yet" until approve()
    auto window = openWindow();
    HalvoranAccountCard *card = window->halvoranAccountController().card();
    QVERIFY(card);
    QVERIFY(card->isVisible());
    QVERIFY(card->signedOutBox->isVisible());
    // Nothing invented before the store speaks.
    QVERIFY(!card->coinLabel || card->coinLabel->text().isEmpty());

    buttonWithText(*card, u"Continue with Google"_s)->click();
    // Fetched after the click because the controller has no sheet until one is asked for.
    HalvoranAccountSheet *sheet = window->halvoranAccountController().sheet();
    QVERIFY(sheet && sheet->isVisible());
    // Read before the event loop runs again, so the opening text has not yet been replaced by the
    // code.
    QCOMPARE(sheet->messageLabel->text(), webSignInOpeningMessage(QString()));

    QTRY_VERIFY_WITH_TIMEOUT(sheet->messageLabel->text().contains(u"&lt;b&gt;AB&amp;CD"_s), 10000);
    QVERIFY(!sheet->messageLabel->text().contains(u"<b>AB"_s));
    // The link is real markup in the same message, so the text is rich text and an unescaped code
    // would be rendered.
    QVERIFY(sheet->messageLabel->text().contains(
        u"<a href='%1/device'"_s.arg(m_server->baseUrl().toString())));

    QSignalSpy signedIn(&window->wallet(), &HalvoranWallet::signedInChanged);
    QVERIFY(m_store->approve());
    QVERIFY(signedIn.wait(10000));
    QVERIFY(!sheet->isVisible());
    QCOMPARE(window->status().toast()->text(), signedInToast);
    QVERIFY(card->signedInBox->isVisible());
    // The name stays unescaped here, unlike the code in the sheet, because the label is plain
    // text; escaping it would show "&lt;b&gt;" to the player.
    QCOMPARE(card->nameLabel->text(), u"<b>Wren</b>"_s);
    QCOMPARE(card->nameLabel->textFormat(), Qt::PlainText);
    QCOMPARE(card->captionLabel->text(), u"Linked with Discord · email · Halvoran+"_s);
    // Formatted through QLocale so the expected text follows the machine's digit grouping, such as
    // "4,321" in English.
    QCOMPARE(card->coinLabel->text(), QLocale().toString(4321));
    QVERIFY(!card->coinsHighlighted()); // the first figure is no change

    // A push reaches only streams already open, so the test waits for the window's stream first.
    QTRY_COMPARE_WITH_TIMEOUT(m_store->openStreamCount(), 1, 10000);
    m_store->setWallet(walletJson(u"Wren"_s, 4400, {u"discord"_s}, false));
    m_store->pushWallet();
    QTRY_COMPARE_WITH_TIMEOUT(card->coinLabel->text(), QLocale().toString(4400), 10000);
    QVERIFY(card->coinsHighlighted());
    QCOMPARE(card->coinLabel->palette().color(QPalette::WindowText).name(), u"#fde68a"_s);
    QVERIFY(card->liveLabel->text().endsWith(u"Live"_s));
    QCOMPARE(card->captionLabel->text(), u"Linked with Discord"_s);

    // Set up while the glow still lasts, so the timeout that ends it is caught and the colour is
    // read just after.
    QSignalSpy highlightEnded(&card->coinHighlightTimer(), &QTimer::timeout);
    QVERIFY(highlightEnded.wait(5000));
    QCOMPARE(card->coinLabel->palette().color(QPalette::WindowText).name(), u"#ffffff"_s);

    m_store->closeStreams();
    QTRY_COMPARE_WITH_TIMEOUT(card->liveLabel->text(), u"Syncing…"_s, 10000);
}

// Snapshots arriving on a signed-in card: caption, kept names and when coins glow.
void HomeWindowHalvoranAccountTest::cardFollowsSnapshots_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("via");
    QTest::addColumn<bool>("plus");
    QTest::addColumn<int>("coins");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("highlighted");
    const QStringList three{u"email"_s, u"discord"_s, u"google"_s};
    // The caption names the first two providers in the order given, so google is dropped. 4321
    // equals the balance from the sign-in, so nothing glows.
    QTest::newRow("three providers, same coins")
        << u"Ava"_s << three << false << 4321 << u"Ava"_s << u"Linked with email · Discord"_s
        << false;
    // 4321 to 5000 is a change, so the coins glow; Halvoran+ follows the two providers and does
    // not count as one of them.
    QTest::newRow("plus, coins changed")
        << u"Ava"_s << three << true << 5000 << u"Ava"_s
        << u"Linked with email · Discord · Halvoran+"_s << true;
    // An empty name leaves the one from the sign-in standing, and an empty provider list falls
    // back to Google.
    QTest::newRow("no providers, empty name kept")
        << QString() << QStringList() << false << 4321 << u"<b>Wren</b>"_s
        << u"Linked with Google"_s << false;
}

void HomeWindowHalvoranAccountTest::cardFollowsSnapshots()
{
    QFETCH(QString, name);
    QFETCH(QStringList, via);
    QFETCH(bool, plus);
    QFETCH(int, coins);
    QFETCH(QString, shownName);
    QFETCH(QString, caption);
    QFETCH(bool, highlighted);
    auto window = openWindow();
    QVERIFY(signIn(*window));

    WalletSnapshot snapshot = WalletSnapshot::fromJson(walletJson(name, coins, via, plus), 4321);
    // Applied directly rather than pushed, so the card can be checked at once without waiting for
    // the stream.
    window->applyWalletSnapshot(snapshot);
    HalvoranAccountCard *card = window->halvoranAccountController().card();
    QCOMPARE(card->nameLabel->text(), shownName);
    QCOMPARE(card->captionLabel->text(), caption);
    QCOMPARE(card->coinLabel->text(), QLocale().toString(coins));
    QCOMPARE(card->coinsHighlighted(), highlighted);
}

void HomeWindowHalvoranAccountTest::signOutKeepsTheLastName()
{
    auto window = openWindow();
    QVERIFY(signIn(*window));
    HalvoranAccountCard *card = window->halvoranAccountController().card();
    buttonWithText(*card, u"Sign out"_s)->click();
    QVERIFY(!window->wallet().isSignedIn());
    QVERIFY(card->signedOutBox->isVisible());
    QVERIFY(!card->signedInBox->isVisible());
    QCOMPARE(window->halvoranAccountController().cardState().name, u"<b>Wren</b>"_s);
    // The card changes within the click, but the server learns of the closed connection later,
    // hence the retry.
    QTRY_COMPARE_WITH_TIMEOUT(m_store->openStreamCount(), 0, 10000);
}

// Catches a card that, after a restart and before the store has spoken, names Google for an
// account linked otherwise, and a stream that leaves the card "Syncing…" when the store is up.
void HomeWindowHalvoranAccountTest::restartShowsTheProvidersTheStoreReports()
{
    // The temporary window is destroyed at the end of this statement, so the next one starts from
    // what was stored, as after a restart.
    QVERIFY(signIn(*openWindow()));

    auto window = openWindow();
    HalvoranAccountCard *card = window->halvoranAccountController().card();
    QVERIFY(window->wallet().isSignedIn());
    QVERIFY(card->signedInBox->isVisible());
    QVERIFY2(!card->captionLabel->text().contains(u"Google"_s),
             qPrintable(card->captionLabel->text()));
    QTRY_COMPARE_WITH_TIMEOUT(card->captionLabel->text(),
                              u"Linked with Discord · email · Halvoran+"_s, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(card->liveLabel->text().endsWith(u"Live"_s), 10000);
}

void HomeWindowHalvoranAccountTest::sheetShowsFailuresEscapedAndIgnoresCodesWhenClosed()
{
    auto window = openWindow();
    // No sheet yet: a code from elsewhere (the sync self-test) changes nothing visible.
    Q_EMIT window->wallet().signInCode(u"ZZZZ"_s, u"https://evil.example/"_s);
    Q_EMIT window->wallet().signInFailed(u"nope"_s);
    QVERIFY(!window->halvoranAccountController().sheet());
    QVERIFY(window->halvoranAccountController().card()->signedOutBox->isVisible());

    window->showHalvoranSheet(true);
    HalvoranAccountSheet *sheet = window->halvoranAccountController().sheet();
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->titleLabel->text(), u"Create an account"_s);
    // The sheet covers the whole central widget, so its geometry equals that widget's own
    // rectangle.
    QCOMPARE(sheet->geometry(), window->centralWidget()->rect());
    Q_EMIT window->wallet().signInFailed(u"Store said <script>x</script>"_s);
    QCOMPARE(sheet->messageLabel->text(), u"Store said &lt;script&gt;x&lt;/script&gt;"_s);

    // A dead store: the sheet says so instead of waiting for ever.
    m_store.reset();
    // cleanup() resets both pointers again, which does nothing on empty ones.
    m_server.reset();
    // The spaces around the address must not stop the sign-in: the click still leads to the
    // opening message.
    sheet->emailEdit->setText(u" ava@example.com "_s);
    sheet->emailButton->click();
    QCOMPARE(sheet->messageLabel->text(), webSignInOpeningMessage(u"email"_s));
    QTRY_VERIFY_WITH_TIMEOUT(sheet->messageLabel->text().startsWith(u"Couldn"_s), 20000);
    QVERIFY(sheet->isVisible());
}

// The screenshot tours: sample player data and buttons that only explain themselves.
void HomeWindowHalvoranAccountTest::mockModeShowsSamplesAndPreviewNotices()
{
    // Overrides the fixture's mock = false, and has to come before the window is created.
    m_fixture->environment.set("HALVORAN_MOCK", "1");
    auto window = openWindow();
    QCOMPARE(window->halvoranAccountController().cardState().name, u"YourName"_s);
    // The fake store holds 4321 coins, so 1240 shows that the figure is the built-in sample.
    QCOMPARE(window->halvoranAccountController().cardState().coinText(), QLocale().toString(1240));

    window->showHalvoranSheet(false);
    window->halvoranAccountController().sheet()->googleButton->click();
    QCOMPARE(window->halvoranAccountController().sheet()->messageLabel->text(),
             u"Google sign-in isn't live yet. This is a preview of the layout."_s);
    // The server's request record proves that the click started no device sign-in.
    QVERIFY(m_server->requests(u"/api/stripe/link/device/start"_s).isEmpty());
}

QTEST_MAIN(HomeWindowHalvoranAccountTest)
#include "tst_homewindowhalvoranaccount.moc"
