// Play from the button to a running game and back, against fake-services and the fake game on a
// real JVM: the console's lines, the log files, the status texts and the Play button; then two
// games at once.
#include "FakeServicesProcess.h"
#include "InstanceFixtures.h"
#include "LogCapture.h"
#include "WindowFixture.h"
#include "core/Paths.h"
#include "launch/NativesSession.h"
#include "selftest/DialogAnswerer.h"
#include "selftest/ShotRun.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/StatusChip.h"
#include "ui/window/HomeWindow.h"

#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QUuid>

#include <memory>

using namespace Qt::StringLiterals;

class PlayFlowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_log = std::make_unique<LogCapture>();
        m_fixture = std::make_unique<WindowFixture>(WindowFixture::Options{.mock = false});
        m_fixture->environment.set("HALVORAN_NO_DIALOGS", "1");
        // The fake game's jars over the service fixtures.
        m_services.startWorld(m_fixture->environment);
        m_token = u"tok-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    void init()
    {
        m_window = std::make_unique<HomeWindow>();
        Account player;
        player.uuid = u"0123456789abcdef0123456789abcdef"_s;
        player.name = u"Player"_s;
        player.accessToken = m_token;
        player.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(3600);
        m_window->accountsController().adoptRefreshed(player);
    }

    void cleanup()
    {
        m_window.reset();
        m_fixture->environment.unset("HALVORAN_TEST_EXTRA_GAME_ARGS");
    }

    // The token may reach the game, never a log line.
    void cleanupTestCase()
    {
        QCOMPARE(m_log->findAny({m_token}), QString());
        m_log.reset();
        m_fixture.reset();
    }

    void wholePlay()
    {
        m_fixture->environment.set("HALVORAN_TEST_EXTRA_GAME_ARGS", "--fake-exit 3");
        HomeWindow &window = *m_window;
        window.selectInstance(makeOwnInstance(u"Pack"_s), false);
        QCOMPARE(window.playButton()->subtitle, u"Pack · Player"_s);
        window.onPlay();
        QVERIFY(window.play().isLaunching());
        QVERIFY(window.playButton()->isRunning());
        QVERIFY(window.play().isInstanceRunning(window.selectedInstance().id));
        window.onPlay(); // a second press during the attempt changes nothing
        const QString console = u"Play pressed as Player"_s;

        QVERIFY(QTest::qWaitFor(
            [&] { return window.console().document()->toPlainText().contains(u"Game exited with code 3"_s); },
            240000));
        const QString text = window.console().document()->toPlainText();
        QCOMPARE(text.count(console), 1);
        for (const QString &expected :
             {u"Instance Pack ("_s, u"as Player, game folder "_s, u"Game started (Xmx"_s,
              u"FAKEGAME main=net.fabricmc.loader.impl.launch.knot.KnotClient"_s,
              u"FAKEGAME last line without end"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        QVERIFY(!text.contains(m_token));
        QVERIFY(!text.contains(u"#1"_s)); // one game: no tags

        QVERIFY(!window.play().isLaunching());
        QVERIFY(!window.games().anyAlive());
        QVERIFY(window.status().taskBar()->isHidden());
        QVERIFY(!window.playButton()->isRunning());
        QCOMPARE(window.playButton()->subtitle, u"Pack · Player"_s);
        QCOMPARE(window.status().chip()->text(), u"Game crashed · exit 3"_s);
        // The crash's last lines went to the log in place of the dialog.
        QVERIFY(m_log->lines().contains(u"GAMELOG FAKEGAME last line without end"_s));

        const QByteArray log = InstanceFixtures::fileContent(Paths::dataDir() + u"/logs/game-console.log"_s);
        QCOMPARE(InstanceFixtures::fileContent(Paths::dataDir() + u"/logs/game-console-1.log"_s), log);
        QVERIFY(log.contains("FAKEGAME token-sha256="));
        QVERIFY(!log.contains(m_token.toUtf8()));
        QVERIFY(!log.contains("Game started")); // only the game's own lines
    }

    // Two games at once: tagged lines, one stopped without touching the other.
    void twoGamesAtOnce()
    {
        m_fixture->environment.set("HALVORAN_TEST_EXTRA_GAME_ARGS", "--fake-sleep-ms 120000");
        HomeWindow &window = *m_window;
        const QString first = makeOwnInstance(u"First"_s);
        const QString second = makeOwnInstance(u"Second"_s);
        for (const QString &id : {first, second}) {
            window.selectInstance(id, false);
            window.onPlay();
            QVERIFY(QTest::qWaitFor(
                [&] { return window.games().aliveCountFor(id) == 1 && !window.play().isLaunching(); },
                240000));
        }
        const int firstNumber = window.games().runs().aliveNumbersFor(first).value(0);
        const int secondNumber = window.games().runs().aliveNumbersFor(second).value(0);
        QCOMPARE(secondNumber, firstNumber + 1);
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QString text = window.console().document()->toPlainText();
                return text.contains(u"#%1"_s.arg(secondNumber)) && text.count(u"FAKEGAME sleeping"_s) == 2;
            },
            60000));

        // Play on a running instance adds nothing.
        const int runs = window.games().runs().size();
        window.onPlay();
        QVERIFY(!window.play().isLaunching());
        QCOMPARE(window.games().runs().size(), runs);

        window.games().stop(firstNumber);
        QVERIFY(QTest::qWaitFor([&] { return window.games().aliveCountFor(first) == 0; }, 30000));
        QCOMPARE(window.games().aliveCountFor(second), 1);
        const QString firstConsole = window.games().runs().find(firstNumber)->console->toPlainText();
        QVERIFY(firstConsole.contains(u"Stop pressed: force-closing #%1 First · Player"_s.arg(firstNumber)));
        QVERIFY(firstConsole.contains(u"Game stopped"_s));
        QVERIFY(!firstConsole.contains(u"Second"_s));

        window.games().stopInstance(second);
        QVERIFY(QTest::qWaitFor([&] { return !window.games().anyAlive(); }, 30000));
        QCOMPARE(window.status().chip()->text(), u"Stopped"_s);
        QVERIFY(!m_log->lines().join(u'\n').contains(u"GAMELOG"_s + u" FAKEGAME sleeping"_s));
    }

    // Closing the window with a game running asks first: no keeps the window and the game; yes
    // asks the game to close and the window closes once it has ended.
    void closingAsksFirst()
    {
        ShotRun noPictures{QString()};
        DialogAnswerer answerer(noPictures);
        m_fixture->environment.set("HALVORAN_TEST_EXTRA_GAME_ARGS", "--fake-sleep-ms 120000");
        HomeWindow &window = *m_window;
        const QString id = makeOwnInstance(u"Pack"_s);
        window.selectInstance(id, false);
        window.show();
        window.onPlay();
        QVERIFY(QTest::qWaitFor(
            [&] { return window.games().aliveCountFor(id) == 1 && !window.play().isLaunching(); },
            240000));

        DialogAnswerer::Answer keep(u"Keep playing"_s);
        answerer.answerSoon(keep, 0);
        QVERIFY(!window.close());
        QVERIFY(keep.found);
        QCOMPARE(keep.title, u"A game is running. Close it?"_s);
        QVERIFY(window.isVisible());
        QCOMPARE(window.games().aliveCountFor(id), 1);

        DialogAnswerer::Answer close(u"Close game"_s);
        answerer.answerSoon(close, 0);
        QVERIFY(!window.close()); // the game first gets its chance to save
        QVERIFY(close.found);
        QVERIFY(window.isVisible());
        // A game started now would be killed with the window.
        window.selectInstance(makeOwnInstance(u"Other"_s), false);
        window.onPlay();
        QVERIFY(!window.play().isLaunching());
        QCOMPARE(window.status().toast()->text(), u"The launcher is closing."_s);
        QVERIFY(QTest::qWaitFor([&] { return !window.games().anyAlive(); }, 30000));
        QTRY_VERIFY(!window.isVisible());
        const QString text = window.console().document()->toPlainText();
        QVERIFY(text.contains(u"Closing the launcher: asking "_s));
        QVERIFY(!text.contains(u"force-closing"_s));
    }

private:
    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<WindowFixture> m_fixture;
    FakeServicesProcess m_services;
    std::unique_ptr<HomeWindow> m_window;
    QString m_token;
};

QTEST_MAIN(PlayFlowTest)
#include "tst_playflow.moc"
