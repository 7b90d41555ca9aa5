// The window's accounts: a browser sign-in through the identity fakes, switching and removal,
// and the Discord button, each seen where the player sees it (page, toast, console, files).
#include "FakeBrowser.h"
#include "FakeServer.h"
#include "IdentityFakes.h"
#include "InstanceFixtures.h"
#include "Unprivileged.h"
#include "WidgetLookup.h"
#include "WindowFixture.h"
#include "core/Accounts.h"
#include "core/BuiltinSettings.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "platform/Platform.h"
#include "services/DiscordLink.h"
#include "ui/logic/AccountSelection.h"
#include "ui/theme/BuiltInSkin.h"
#include "ui/widgets/AccountPopup.h"
#include "ui/widgets/ClickRow.h"
#include "ui/widgets/DiscordButton.h"
#include "ui/widgets/Faces.h"
#include "ui/widgets/StatusChip.h"
#include "ui/window/AccountsController.h"
#include "ui/window/DiscordController.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/TopBar.h"
#include "ui/window/pages/AccountsPage.h"
#include "ui/window/pages/HomePage.h"
#include "ui/window/pages/HomeSideColumn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {


Account storedAccount(const QString &uuid, const QString &name)
{
    Account account{uuid, name, {}, {}, u"refresh-"_s + name};
    Accounts::upsert(account);
    return account;
}

// Answers the next modal question with its Yes button, once it is up.
void answerYesToNextQuestion()
{
    QTimer::singleShot(0, qApp, [] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        box->button(QMessageBox::Yes)->click();
    });
}

// Where a call path of the link service lands on the fake server.
QString linkServicePath(const QString &callPath)
{
    return QUrl(BuiltinSettings::address(BuiltinSettings::Role::DiscordLinkService) + callPath)
        .path();
}

QImage pixmapImage(const QLabel *label)
{
    return label->pixmap().toImage();
}

} // namespace

class HomeWindowAccountsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
        m_fixture.emplace(
            WindowFixture::Options{.servicesBase = m_server->baseUrl().toString(), .mock = false});
        m_fixture->environment.unset("HALVORAN_MSA_CLIENT_ID");
        Settings::setActiveAccount(QString());
        m_fakes.emplace(*m_server);
        // The link service knows no link for anyone; its requests are signed with a test key.
        m_fixture->environment.set("HALVORAN_LINK_SIGNING_KEY", QByteArray(128, 'a'));
        m_server->handle(linkServicePath(BuiltinSettings::linkStatusPath().arg(QString())),
                         [](const FakeRequest &) {
                             return FakeReply::ok(R"({"linked":false})", "application/json");
                         });
        m_browser = std::make_unique<FakeBrowser>();
        m_browser->install();
    }

    void cleanup()
    {
        m_window.reset();
        m_browser.reset();
        m_fakes.reset();
        m_server.reset();
        m_fixture.reset();
    }

    // Catches a sign-in that does not reach the page, the console, the active-account setting
    // or the store, or one that stores the game token.
    void signInThroughTheBrowser()
    {
        openWindow();
        m_window->onSignIn();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->pages().currentKey(), PageKey::accounts, 30000);

        const FakeIdentityLedger &ledger = m_fakes->ledger;
        QCOMPARE(m_window->account().uuid, ledger.player.uuid);
        QVERIFY(m_window->account().hasValidMinecraftToken());
        QVERIFY(consoleText().contains(u"Signed in as "_s + ledger.player.name));
        QCOMPARE(m_window->topBar()->accountNameLabel()->text(), ledger.player.name);
        QVERIFY(m_window->topBar()->accountRow()->isVisibleTo(m_window.get()));
        QVERIFY(!m_window->topBar()->signInButton()->isVisibleTo(m_window.get()));

        const QJsonObject settings = QJsonDocument::fromJson(InstanceFixtures::fileContent(
                                                                 Paths::dataFile(u"settings.json"_s)))
                                         .object();
        QCOMPARE(settings.value("activeAccount"_L1).toString(), ledger.player.uuid);
        const QByteArray file = InstanceFixtures::fileContent(Accounts::path());
        const QJsonArray stored =
            QJsonDocument::fromJson(file).object().value("accounts"_L1).toArray();
        QCOMPARE(stored.size(), 1);
        const QJsonObject entry = stored.first().toObject();
        QCOMPARE(entry.value("uuid"_L1).toString(), ledger.player.uuid);
        QCOMPARE(entry.value("name"_L1).toString(), ledger.player.name);
        QCOMPARE(entry.value("msRefreshToken"_L1).toString(),
                 ledger.issued(FakeIdentityLedger::Kind::MsRefresh).last());
        for (const QString &token : ledger.issued(FakeIdentityLedger::Kind::GameAccess))
            QVERIFY2(!file.contains(token.toUtf8()), "the game token reached the store");
        QVERIFY(!consoleText().contains(m_window->account().accessToken));
        // The page is built by the sign-in's switch to it, after the account changed.
        const AccountsPage *page = m_window->accountsPage();
        QCOMPARE(page->heroTitle(), ledger.player.name);
        QCOMPARE(page->heroSubtitle(), u"Microsoft account"_s);
        const auto cards = page->findChildren<QWidget *>(u"halvoranAccountCard"_s);
        QCOMPARE(cards.size(), 1);
        QVERIFY(labelTexts(*cards.constFirst()).contains(ledger.player.name));
        // The switcher lists the account as the page does, checked.
        const QList<SwitcherEntry> switcher = m_window->accountEntries();
        QCOMPARE(switcher.size(), 1);
        QCOMPARE(switcher.first().subtitle, u"Microsoft account"_s);
        QVERIFY(switcher.first().active);

        // A picture of the signed-in accounts page, for a person to look at.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const QString picture = QDir::temp().filePath(u"halvoran-window-accounts.png"_s);
        QVERIFY(m_window->grab().save(picture));
        qInfo("picture: %s", qPrintable(picture));
    }

    // Catches a view of the player's face left on the default face when their own skin comes in
    // after the first sign-in: the top bar, the home side column and the accounts page.
    void everyFaceFollowsTheFirstSignIn()
    {
        openWindow();
        const QImage defaultFace = faceFromSkin(builtInSkin(), 40, 13).toImage();
        m_window->onSignIn();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->pages().currentKey(), PageKey::accounts, 30000);
        const AccountsController &accounts = m_window->accountsController();
        const Account player = m_window->account();
        QTRY_VERIFY(accounts.hasSkin(player.uuid));

        QCOMPARE(pixmapImage(m_window->topBar()->accountAvatarLabel()),
                 accounts.face(player, 26).toImage());
        const QImage sideFace = pixmapImage(m_window->homePage()->sideColumn()->avatar());
        QCOMPARE(sideFace, accounts.face(player, 40).toImage());
        QVERIFY(sideFace != defaultFace);
        const QImage cardFace = accounts.face(player, 56).toImage();
        const auto cards =
            m_window->accountsPage()->findChildren<QWidget *>(u"halvoranAccountCard"_s);
        QCOMPARE(cards.size(), 1);
        const QList<QLabel *> labels = cards.constFirst()->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [&cardFace](const QLabel *label) {
            return pixmapImage(label) == cardFace;
        }));
    }

    // Catches a refused sign-in that is silent or changes the current account.
    void refusedSignInIsShown()
    {
        const Account alex = openWindowAs(u"Alex"_s);
        m_fakes->identity.deny(u"access_denied"_s, u"The player declined the sign-in."_s);
        m_window->onSignIn();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->status().toast()->text(),
                                  u"The player declined the sign-in."_s, 30000);
        QCOMPARE(m_window->account().uuid, alex.uuid);
        QCOMPARE(Settings::activeAccount(), alex.uuid);
        QVERIFY(!consoleText().contains(u"Signed in as"_s));
    }

    void serverErrorIsSaid_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("token endpoint answers an HTML page") << u"token-not-json"_s;
        QTest::newRow("game login unavailable") << u"login-unavailable"_s;
    }

    // Catches a sign-in that a failing service ends with the chip cleared, a toast that says
    // nothing and a console still waiting for the browser.
    void serverErrorIsSaid()
    {
        QFETCH(QString, fault);
        openWindow();
        m_window->show();
        QVERIFY(m_fakes->applyFault(fault));
        m_window->onSignIn();
        const QString said = u"Microsoft sign-in failed: the sign-in service had a problem. Try "
                             u"again in a moment."_s;
        QTRY_COMPARE_WITH_TIMEOUT(m_window->status().toast()->text(), said, 30000);
        QVERIFY(m_window->status().chip()->isVisible());
        QCOMPARE(m_window->status().chip()->text(), said);
        QCOMPARE(m_window->status().chip()->kind(), StatusKind::Error);
        QVERIFY2(consoleLines(m_window->console().document()).constLast().endsWith(said),
                 qPrintable(consoleText()));
        QVERIFY(m_window->account().uuid.isEmpty());
        QVERIFY(m_window->topBar()->signInButton()->isEnabled());
    }

    // Catches a removal that leaves the removed account current, a wrong fallback, and a last
    // removal that keeps showing the old skin.
    void switchAndRemove()
    {
        const Account alex = storedAccount(u"a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1"_s, u"Alex"_s);
        const Account brook = storedAccount(u"b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2"_s, u"Brook"_s);
        Settings::setActiveAccount(brook.uuid);
        openWindow();
        m_window->showPage(PageKey::accounts);
        QCOMPARE(m_window->account().uuid, brook.uuid);

        m_window->accountsController().switchTo(alex.uuid);
        QCOMPARE(m_window->account().uuid, alex.uuid);
        QCOMPARE(Settings::activeAccount(), alex.uuid);
        QCOMPARE(m_window->topBar()->accountNameLabel()->text(), u"Alex"_s);

        answerYesToNextQuestion();
        m_window->accountsController().remove(alex.uuid);
        QCOMPARE(m_window->account().uuid, brook.uuid);
        QCOMPARE(Settings::activeAccount(), brook.uuid);
        QCOMPARE(m_window->status().toast()->text(), u"Removed Alex"_s);
        QCOMPARE(Accounts::load().size(), 1);

        answerYesToNextQuestion();
        m_window->accountsController().remove(brook.uuid);
        QVERIFY(m_window->account().uuid.isEmpty());
        QVERIFY(Accounts::load().isEmpty());
        QVERIFY(!m_window->topBar()->accountRow()->isVisibleTo(m_window.get()));
        QVERIFY(m_window->topBar()->signInButton()->isVisibleTo(m_window.get()));
        QCOMPARE(m_window->accountsPage()->heroTitle(), u"Steve"_s);
        QCOMPARE(pixmapImage(m_window->topBar()->accountAvatarLabel()),
                 renderFaceAvatar(QImage(u":/halvoran/steve.png"_s), 26).toImage());
        QCOMPARE(m_window->discordLink().status, DiscordLinkStatus());
        QCOMPARE(m_window->status().toast()->text(), u"Removed Brook"_s);
    }

    // Catches "Removed" reported for an account the store still holds.
    void failedRemovalIsSaid()
    {
        UNPRIVILEGED_OR_RERUN();
        const Account alex = openWindowAs(u"Alex"_s);
        setDataFolderWritable(false);
        answerYesToNextQuestion();
        m_window->accountsController().remove(alex.uuid);
        setDataFolderWritable(true);
        QCOMPARE(m_window->status().toast()->text(), u"Couldn't remove Alex"_s);
        QCOMPARE(m_window->account().uuid, alex.uuid);
    }

    // Catches a sign-in the store could not keep that makes someone else current while it
    // reports success.
    void unsavedSignInStaysCurrent()
    {
        UNPRIVILEGED_OR_RERUN();
        openWindowAs(u"Alex"_s);
        setDataFolderWritable(false);
        m_window->onSignIn();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->pages().currentKey(), PageKey::accounts, 30000);
        setDataFolderWritable(true);

        const QString name = m_fakes->ledger.player.name;
        QCOMPARE(m_window->account().uuid, m_fakes->ledger.player.uuid);
        QCOMPARE(m_window->topBar()->accountNameLabel()->text(), name);
        QCOMPARE(m_window->accountsController().list().size(), 2);
        QCOMPARE(m_window->status().toast()->text(),
                 u"Signed in as %1, but the account couldn't be saved for next time"_s.arg(name));
        QCOMPARE(Accounts::load().size(), 1);
    }

    // Catches a sign-in that finishes while a launch refreshes its player's session being
    // written over by that session, or taking over before the launch is done.
    void signInDuringALaunchWaitsForIt()
    {
        const FakeIdentityLedger::Player second = m_fakes->addPlayer(u"Brook"_s);
        openWindow();
        m_window->onSignIn();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->account().uuid, m_fakes->ledger.player.uuid, 30000);
        Account first = m_window->account();
        first.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(-60);
        m_window->accountsController().adoptRefreshed(first);

        // The launch's refresh is slow at its last step, the game's login; the launch then
        // ends at the version list, which this server does not have.
        const auto loginHeld = std::make_shared<bool>(false);
        m_server->setAnswerFilter([loginHeld](const FakeRequest &request, const FakeReply &answer) {
            FakeReply reply = answer;
            if (request.path == "/authentication/login_with_xbox"_L1 && !std::exchange(*loginHeld, true))
                reply.delayMs = 3000;
            return reply;
        });
        m_window->onPlay();
        QTRY_VERIFY_WITH_TIMEOUT(*loginHeld, 30000);
        m_window->onSignIn();
        QTRY_VERIFY_WITH_TIMEOUT(consoleText().contains(u"Signed in as Brook; switching once the "
                                                        u"launch is over"_s),
                                 30000);
        QVERIFY(m_window->play().isLaunching());
        QCOMPARE(m_window->account().uuid, first.uuid);
        QCOMPARE(m_window->accountsController().list().size(), 2);
        QCOMPARE(m_window->status().toast()->text(),
                 u"Signed in as Brook. A game is still starting; Brook takes over once it has."_s);

        QTRY_VERIFY_WITH_TIMEOUT(!m_window->play().isLaunching(), 30000);
        QVERIFY(consoleText().contains(u"Launch failed: "_s));
        QCOMPARE(m_window->account().uuid, second.uuid);
        QVERIFY(m_window->account().hasValidMinecraftToken());
        QCOMPARE(Settings::activeAccount(), second.uuid);
        QCOMPARE(m_window->topBar()->accountNameLabel()->text(), u"Brook"_s);
        QCOMPARE(m_window->accountsController().list().size(), 2);
        // The refreshed session of the first player was kept beside the new one.
        const auto firstListed = std::find_if(m_window->accountsController().list().cbegin(), m_window->accountsController().list().cend(),
                                              [&first](const Account &listed) { return listed.uuid == first.uuid; });
        QVERIFY(firstListed != m_window->accountsController().list().cend() && firstListed->hasValidMinecraftToken());
    }

    // Catches a settings write that fails without a word: the choice holds for this run, and
    // the player is told the next start may not keep it.
    void unsavedSettingsAreSaid()
    {
        const Account alex = storedAccount(u"a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1"_s, u"Alex"_s);
        const Account brook = storedAccount(u"b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2"_s, u"Brook"_s);
        Settings::setActiveAccount(brook.uuid);
        openWindow();
        // A folder where the file should be: no write can replace it, whoever runs the test.
        const QString settingsFile = Paths::dataFile(u"settings.json"_s);
        QVERIFY(QFile::remove(settingsFile) && QDir().mkpath(settingsFile));

        m_window->accountsController().switchTo(alex.uuid);
        QCOMPARE(m_window->account().uuid, alex.uuid);
        QCOMPARE(Settings::activeAccount(), alex.uuid);
        const QString said = m_window->status().chip()->text();
        QVERIFY2(said.startsWith(u"Couldn't save your settings: "_s), qPrintable(said));
        QCOMPARE(m_window->status().chip()->kind(), StatusKind::Error);
        QVERIFY(consoleText().contains(said));
    }

    // Catches a Play after sign-in that starts the game as someone else, without the new
    // session, or that prints the token.
    void playAfterSignIn()
    {
        useQuietFakeGame();
        openWindow();
        m_window->onPlay(); // signed out: Play asks for a sign-in first
        QTRY_COMPARE_WITH_TIMEOUT(m_window->pages().currentKey(), PageKey::accounts, 30000);
        const Account signedIn = m_window->account();
        QVERIFY(signedIn.hasValidMinecraftToken());

        m_window->onPlay();
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_window->games().runs().isEmpty()
                && !m_window->games().runs().runs().constLast()->alive,
            30000);
        const RunningGame *run = m_window->games().runs().runs().constLast();
        QCOMPARE(run->account.uuid, signedIn.uuid);
        QCOMPARE(run->account.accessToken, signedIn.accessToken);
        QVERIFY2(run->lines.contains(signedIn.name), qPrintable(run->lines.join(u'|')));
        QVERIFY(!consoleText().contains(signedIn.accessToken));
        for (const QString &line : run->lines)
            QVERIFY(!line.contains(signedIn.accessToken));
    }

    // Catches a Discord click that does nothing without an account, and one that opens a
    // pop-up instead of starting the link for an unlinked account.
    void discordButton()
    {
        openWindow();
        m_window->discordController().onButtonClicked();
        QCOMPARE(m_window->status().toast()->text(), u"Add an account first, then link Discord."_s);
        QCOMPARE(m_window->pages().currentKey(), PageKey::accounts);

        m_window->showPage(PageKey::home);
        m_window->onSignIn();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->pages().currentKey(), PageKey::accounts, 30000);
        m_server->clearRequests();
        m_window->discordController().onButtonClicked();
        QCOMPARE(m_window->status().toast()->text(), u"Finish linking Discord in your browser."_s);
        QTRY_COMPARE_WITH_TIMEOUT(
            m_server->requests(linkServicePath(BuiltinSettings::linkStartPath())).size(), 1,
            10000);
    }

    // Catches a second sign-in while the first waits for the browser (the account menu's Add,
    // the accounts page's, or Play without an account) whose refusal frees the buttons the first
    // one locked, or shows as a red error in place of the wait; and "Add account" that looks
    // pressable meanwhile.
    void secondSignInKeepsTheFirstOnesLock_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("second");
        QTest::newRow("another account, from Add") << true << u"add"_s;
        QTest::newRow("signed out, from Play") << false << u"play"_s;
    }
    void secondSignInKeepsTheFirstOnesLock()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, second);
        if (signedIn)
            openWindowAs(u"Alex"_s);
        else
            openWindow();
        m_window->showPage(PageKey::accounts);
        const auto addButton = [this] {
            return buttonWithText(*m_window->pageStack()->currentWidget(), u"Add account"_s);
        };
        QVERIFY(addButton());
        QVERIFY(addButton()->isEnabled());
        // The browser opens and the player has not come back from it yet.
        Platform::setOpenUrlHook([](const QUrl &) { return true; });
        const auto noBrowser = qScopeGuard([] { Platform::setOpenUrlHook({}); });
        m_window->onSignIn();
        const QString waiting = u"Waiting for Microsoft sign-in…"_s;
        QVERIFY(!m_window->topBar()->signInButton()->isEnabled());
        QTRY_VERIFY(addButton() && !addButton()->isEnabled());

        if (second == "add"_L1)
            m_window->onSignIn();
        else
            m_window->onPlay();
        QVERIFY(!m_window->topBar()->signInButton()->isEnabled());
        for (const QAbstractButton *button : m_window->navButtons())
            QVERIFY(!button->isEnabled());
        const StatusChip *chip = m_window->status().chip();
        QCOMPARE(chip->text(), waiting);
        QCOMPARE(chip->kind(), StatusKind::Working);
        QVERIFY(m_window->status().toast()->isVisibleTo(m_window.get()));
        QCOMPARE(m_window->status().toast()->text(),
                 u"Sign-in already in progress. Finish it in your browser."_s);
        QVERIFY(!m_window->play().isLaunching());
        QTRY_VERIFY(addButton() && !addButton()->isEnabled());
        // The home column's sign-in waits as well; its way to the accounts stays open.
        QCOMPARE(m_window->homePage()->sideColumn()->accountButton()->isEnabled(), signedIn);
        // An install that ends meanwhile hands the status back to the wait.
        m_window->status().setProgress(true, u"Installing Sodium…"_s, 0, 0);
        QCOMPARE(chip->text(), u"Installing Sodium…"_s);
        m_window->status().setProgress(false, QString(), 0, 0);
        QVERIFY(!chip->isHidden());
        QCOMPARE(chip->text(), waiting);
        QCOMPARE(chip->kind(), StatusKind::Working);
    }

    // Catches the keyboard lost on the accounts page by a sign-in started from it: during the
    // wait Tab stopped on the whole list (nothing in it could be pressed) and the ring stayed
    // there after the sign-in. No stop of the page's Tab round is the list's scroll area, before
    // or after the browser comes back.
    void signInByKeyboardKeepsTheRingOffTheList()
    {
        openWindow();
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_window->showPage(PageKey::accounts);
        QList<QUrl> opened;
        Platform::setOpenUrlHook([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        const auto noBrowser = qScopeGuard([] { Platform::setOpenUrlHook({}); });
        QWidget *page = m_window->pageStack()->currentWidget();
        QPushButton *add = buttonWithText(*page, u"Add account"_s);
        add->setFocus(Qt::TabFocusReason);
        QTest::keyClick(add, Qt::Key_Space);
        QVERIFY(m_window->accountsController().isSignInWaiting());
        const auto roundStopsOnAnArea = [page] {
            for (int i = 0; i < 40; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget *focus = QApplication::focusWidget();
                if (qobject_cast<QScrollArea *>(focus) && page->isAncestorOf(focus))
                    return true;
            }
            return false;
        };
        QVERIFY(QApplication::focusWidget());
        QVERIFY(page->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!roundStopsOnAnArea());

        QTRY_COMPARE(opened.size(), 1);
        m_browser->open(opened.first());
        QTRY_VERIFY_WITH_TIMEOUT(isSignedIn(m_window->account()), 30000);
        QVERIFY(!qobject_cast<QScrollArea *>(QApplication::focusWidget()));
        QVERIFY(!roundStopsOnAnArea());
    }

    // Catches a second sign-in that replaces the first account instead of adding one (and the
    // identity fakes serving a single player).
    void secondSignInAddsASecondAccount()
    {
        const FakeIdentityLedger::Player second = m_fakes->addPlayer(u"Brook"_s);
        openWindow();
        m_window->onSignIn();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->account().uuid, m_fakes->ledger.player.uuid, 30000);
        m_window->onSignIn();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->account().uuid, second.uuid, 30000);
        QCOMPARE(m_window->accountsController().list().size(), 2);
        QCOMPARE(m_window->topBar()->accountNameLabel()->text(), u"Brook"_s);
        QCOMPARE(Accounts::load().size(), 2);
        QVERIFY2(m_fakes->ledger.violations().isEmpty(),
                 qPrintable(m_fakes->ledger.violations().join(u'\n')));
    }

    // Catches Discord offered without a signing key: enabled buttons beside a red "not
    // available", and the same sentence toasted on every account switch.
    void discordWithoutAKeyIsNotOffered()
    {
        m_fixture->environment.unset("HALVORAN_LINK_SIGNING_KEY");
        const Account alex = storedAccount(u"a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1"_s, u"Alex"_s);
        const Account brook = storedAccount(u"b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2"_s, u"Brook"_s);
        Settings::setActiveAccount(brook.uuid);
        openWindow();
        m_window->show();
        const QString reason = DiscordLink::unavailableText();

        // The button has no meta-object of its own: findChild would take any tool button.
        DiscordButton *topBarButton = nullptr;
        for (QToolButton *button : m_window->findChildren<QToolButton *>())
            if (auto *discord = dynamic_cast<DiscordButton *>(button))
                topBarButton = discord;
        QVERIFY(topBarButton);
        QVERIFY(!topBarButton->isEnabled());
        QCOMPARE(topBarButton->toolTip(), reason);

        m_window->showPage(PageKey::accounts);
        QPushButton *link = buttonWithText(*m_window->pageStack()->currentWidget(), u"Link Discord"_s);
        QVERIFY(link);
        QVERIFY(!link->isEnabled());
        QCOMPARE(link->toolTip(), reason);

        m_window->accountsController().switchTo(alex.uuid);
        QCOMPARE(m_window->account().uuid, alex.uuid);
        QVERIFY(m_window->status().toast()->isHidden()
                || m_window->status().toast()->text() != reason);
        m_window->discordController().startLink(); // as the accounts page would, were its button enabled
        QVERIFY(m_server->requests(linkServicePath(BuiltinSettings::linkStartPath())).isEmpty());
    }

private:
    void openWindow()
    {
        m_window = std::make_unique<HomeWindow>();
    }

    // A script in place of the game that prints its arguments and ends at once.
    void useQuietFakeGame()
    {
        const QString script = m_fixture->environment.writeFile(
            u"fake-game.sh"_s, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done; exit 0\n");
        m_fixture->environment.set("HALVORAN_TEST_FAKE_GAME", QFile::encodeName(script));
        m_fixture->environment.set("HALVORAN_NO_DIALOGS", "1");
    }

    // Opens the window with one stored account, which is current.
    Account openWindowAs(const QString &name)
    {
        const Account account = storedAccount(u"a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1"_s, name);
        Settings::setActiveAccount(account.uuid);
        openWindow();
        return account;
    }

    // No store file can be replaced while the data folder refuses writes (unprivileged runs).
    static void setDataFolderWritable(bool writable)
    {
        QFile::setPermissions(Paths::dataDir(), QFile::ReadOwner | QFile::ExeOwner
                                                    | (writable ? QFile::WriteOwner
                                                                : QFile::Permissions()));
    }

    QString consoleText() const { return m_window->console().document()->toPlainText(); }

    std::optional<WindowFixture> m_fixture;
    std::unique_ptr<FakeServer> m_server;
    std::optional<IdentityFakes> m_fakes;
    std::unique_ptr<FakeBrowser> m_browser;
    std::unique_ptr<HomeWindow> m_window;
};

QTEST_MAIN(HomeWindowAccountsTest)
#include "tst_homewindowaccounts.moc"
