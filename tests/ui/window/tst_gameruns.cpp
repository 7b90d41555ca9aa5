// The window's game runs after what happens around them: the player's account changing under a
// running game, a game's end on the window and on the locks other tasks hold, and the window
// going while a game runs and another launch is being prepared.
#include "FakeReply.h"
#include "FakeServer.h"
#include "InstanceFixtures.h"
#include "WindowFixture.h"
#include "platform/Platform.h"
#include "selftest/DialogAnswerer.h"
#include "selftest/ShotRun.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/StatusChip.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/TopBar.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

Account playerWithToken(const QString &uuid, const QString &name, const QString &token)
{
    Account account{uuid, name, {}, {}, u"refresh-"_s + name};
    account.accessToken = token;
    account.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(3600);
    return account;
}

// Every text the status chip is given, in order: each one changes its tooltip.
class ChipTexts : public QObject
{
public:
    explicit ChipTexts(StatusChip *chip)
        : m_chip(chip)
    {
        chip->installEventFilter(this);
    }

    QStringList texts;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTipChange)
            texts.append(m_chip->text());
        return false;
    }

private:
    StatusChip *m_chip;
};

} // namespace

class GameRunsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Every service request stays unanswered: a preparation waits on it for as long as the
        // test likes.
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
        m_server->handle(u"/"_s, [this](const FakeRequest &) {
            ++m_requests;
            return FakeReply::neverAnswer();
        });
        m_fixture = std::make_unique<WindowFixture>(
            WindowFixture::Options{.servicesBase = m_server->baseUrl().toString()});
        m_fixture->environment.set("HALVORAN_NO_DIALOGS", "1");
        m_go = m_fixture->environment.path(u"go"_s);
        // Stands in for the game: says it is up, then prints its session once told to.
        const QString script = m_fixture->environment.writeFile(
            u"fake-game.sh"_s,
            QByteArray("echo up\nwhile [ ! -e '") + QFile::encodeName(m_go)
                + "' ]; do sleep 0.05; done\necho \"session " + m_token.toUtf8() + "\"\n");
        m_fixture->environment.set("HALVORAN_TEST_FAKE_GAME", QFile::encodeName(script));
        m_window = std::make_unique<HomeWindow>();
        m_alex = playerWithToken(u"a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1"_s, u"Alex"_s, m_token);
        m_brook = playerWithToken(u"b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2b2"_s, u"Brook"_s,
                                  u"tok-brook-5678"_s);
        signInAs(*m_window, {m_alex, m_brook});
        m_window->accountsController().adoptRefreshed(m_alex);
        m_window->selectInstance(makeOwnInstance(u"Pack"_s), false);
    }

    void cleanup()
    {
        m_window.reset();
        m_fixture.reset();
        m_server.reset();
    }

    // Catches a running game's token leaking into its console once the account it was started
    // with is no longer the window's, nor even listed.
    void tokenStaysHiddenAfterTheAccountChanges()
    {
        HomeWindow &window = *m_window;
        const RunningGame *run = playAndWaitUntilUp(window);
        QVERIFY(run);

        window.accountsController().switchTo(m_brook.uuid);
        window.accountsController().remove(m_alex.uuid);
        QCOMPARE(window.account().uuid, m_brook.uuid);
        QCOMPARE(window.accountsController().list().size(), 1);

        QVERIFY(QFile(m_go).open(QIODevice::WriteOnly));
        QTRY_VERIFY_WITH_TIMEOUT(!run->alive, 30000);
        QVERIFY2(run->lines.contains(u"session <redacted>"_s), qPrintable(run->lines.join(u'|')));
        QVERIFY(!run->console->toPlainText().contains(m_token));
        QVERIFY(!window.console().document()->toPlainText().contains(m_token));
    }

    // Catches the Play button redrawn twice for one game's end, once for the run and once more
    // for the unlocked buttons.
    void gameEndUpdatesThePlayButtonOnce()
    {
        HomeWindow &window = *m_window;
        window.onPlay();
        QTRY_VERIFY_WITH_TIMEOUT(!window.play().isLaunching(), 30000);
        const RunningGame *run = window.games().runs().runs().constFirst();
        QSignalSpy buttonUpdates(&window.play(), &PlayController::runStateChanged);
        QVERIFY(QFile(m_go).open(QIODevice::WriteOnly));
        QTRY_VERIFY_WITH_TIMEOUT(!run->alive, 30000);
        QCOMPARE(buttonUpdates.count(), 1);
        QVERIFY(!window.playButton()->isRunning());
    }

    // Catches the status of a game's end set twice: by the runs, and once more by the window
    // as it unlocked its buttons.
    void gameEndSetsTheStatusOnce()
    {
        HomeWindow &window = *m_window;
        const RunningGame *run = playAndWaitUntilUp(window);
        QVERIFY(run);
        auto *chip = const_cast<StatusChip *>(window.status().chip());
        ChipTexts shown(chip);
        QVERIFY(QFile(m_go).open(QIODevice::WriteOnly));
        QTRY_VERIFY_WITH_TIMEOUT(!run->alive, 30000);
        QCOMPARE(chip->text(), u"Game closed"_s);
        QCOMPARE(chip->kind(), StatusKind::Done);
        QCOMPARE(shown.texts.count(u"Game closed"_s), 1);
    }

    // Catches a game's end that frees the buttons another task locked: a sign-in waiting for the
    // browser, a deletion whose files are still going, a re-download waiting for the servers;
    // and one that leaves them locked without a word: once "Game closed" has had its time, the
    // waiting task's words come back. The game's launcher reports the end while that task holds
    // its lock.
    void gameEndLeavesOtherLocks_data()
    {
        QTest::addColumn<QString>("task");
        QTest::newRow("sign-in") << u"signIn"_s;
        QTest::newRow("deletion") << u"deletion"_s;
        QTest::newRow("re-download") << u"redownload"_s;
    }
    void gameEndLeavesOtherLocks()
    {
        QFETCH(QString, task);
        HomeWindow &window = *m_window;
        const RunningGame *run = playAndWaitUntilUp(window);
        QVERIFY(run);
        QCOMPARE(freeButtons(window).size(), window.navButtons().size() + 1);

        // The browser opens and the player never comes back from it.
        Platform::setOpenUrlHook([](const QUrl &) { return true; });
        const auto noBrowser = qScopeGuard([] { Platform::setOpenUrlHook({}); });
        ShotRun noPictures{QString()};
        DialogAnswerer answerer(noPictures);
        DialogAnswerer::Answer confirmed(u"Delete"_s);
        if (task == "signIn"_L1) {
            window.onSignIn();
        } else if (task == "deletion"_L1) {
            window.selectInstance(makeOwnInstance(u"Doomed"_s), false);
            answerer.answerSoon(confirmed, 0);
            window.onDeleteInstance();
            QVERIFY(confirmed.found);
        } else {
            // The re-download asks the servers for real; they never answer.
            m_fixture->environment.unset("HALVORAN_TEST_FAKE_GAME");
            window.onReinstallGame();
        }
        QCOMPARE(freeButtons(window), QStringList());

        emit run->launcher->exited(0);
        QVERIFY(!window.games().anyAlive());
        QCOMPARE(freeButtons(window), QStringList());
        const StatusChip *chip = window.status().chip();
        QCOMPARE(chip->text(), u"Game closed"_s);
        // The deletion of a small folder is over by then and says so itself.
        if (task != "deletion"_L1) {
            QTRY_COMPARE_WITH_TIMEOUT(chip->kind(), StatusKind::Working, 20000);
            QVERIFY(!chip->isHidden());
            if (task == "signIn"_L1)
                QCOMPARE(chip->text(), u"Waiting for Microsoft sign-in…"_s);
            QCOMPARE(freeButtons(window), QStringList());
        }
        // The task's own end frees them.
        if (task == "deletion"_L1)
            QTRY_COMPARE_WITH_TIMEOUT(freeButtons(window).size(), window.navButtons().size() + 1,
                                      20000);
    }

    // Catches the play flow and the game runs outliving what they report through and prepare
    // with: the window goes while a game runs and another instance's game files are being
    // fetched, and nothing may touch a service, the console or the status after it is gone
    // (the address sanitizer ends the process on such a use).
    void windowGoesWhileAGameRunsAndALaunchIsPrepared()
    {
        HomeWindow &window = *m_window;
        const RunningGame *run = playAndWaitUntilUp(window);
        QVERIFY(run);

        // The next Play prepares for real, against a server that never answers.
        m_fixture->environment.unset("HALVORAN_TEST_FAKE_GAME");
        window.selectInstance(makeOwnInstance(u"Second"_s), false);
        window.onPlay();
        QVERIFY(window.play().isLaunching());
        QTRY_VERIFY_WITH_TIMEOUT(m_requests > 0, 30000);
        QVERIFY(window.play().isPreparing());
        QVERIFY(run->alive);

        m_window.reset();
        // What the window's going left queued runs now, with everything it owned gone.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    // The sign-in button and the page buttons the player can press.
    static QStringList freeButtons(HomeWindow &window)
    {
        QStringList free;
        if (window.topBar()->signInButton()->isEnabled())
            free.append(u"sign-in"_s);
        for (auto it = window.navButtons().cbegin(); it != window.navButtons().cend(); ++it)
            if (it.value()->isEnabled())
                free.append(it.key());
        return free;
    }

    // Plays the selected instance; its one run once the fake game has said it is up, else null.
    static const RunningGame *playAndWaitUntilUp(HomeWindow &window)
    {
        window.onPlay();
        if (!QTest::qWaitFor([&window] { return !window.play().isLaunching(); }, 30000)
            || window.games().runs().size() != 1)
            return nullptr;
        const RunningGame *run = window.games().runs().runs().constFirst();
        return QTest::qWaitFor([run] { return run->lines.contains(u"up"_s); }, 30000) ? run
                                                                                      : nullptr;
    }

    std::unique_ptr<FakeServer> m_server;
    int m_requests = 0;
    const QString m_token = u"tok-alex-1234"_s;
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<HomeWindow> m_window;
    QString m_go;
    Account m_alex;
    Account m_brook;
};

QTEST_MAIN(GameRunsTest)
#include "tst_gameruns.moc"
