// The game runs without the window: a shell script stands in for the game, started through
// start() as the play flow starts it; what the runs ask of the window arrives as its signals.
#include "InstanceFixtures.h"
#include "PlayRig.h"
#include "core/Paths.h"
#include "selftest/DialogAnswerer.h"
#include "selftest/ShotRun.h"
#include "ui/widgets/StatusChip.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString token = u"tok-games-0451"_s;

// What a fake game is started with in place of a prepared one.
PlayPreparation::Result fakePrepared()
{
    PlayPreparation::Result prepared;
    prepared.version.mcVersion = u"1.20.1"_s;
    prepared.version.versionId = u"fake-1.20.1"_s;
    prepared.javaPath = u"java"_s;
    return prepared;
}

// One start() with what it reported.
struct Start {
    int listed = 0;
    int done = 0;
    bool started = false;
    QString message;
};

} // namespace

class GamesControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<PlayRig>();
        m_rig->world.environment.set("HALVORAN_NO_DIALOGS", "1");
        m_go = m_rig->world.environment.path(u"go"_s);
        // Says it is up, waits to be told, prints its session and ends with the exit code the
        // go file holds.
        const QByteArray go = QFile::encodeName(m_go);
        const QString script = m_rig->world.environment.writeFile(
            u"fake-game.sh"_s,
            "echo up\nwhile [ ! -e '" + go + "' ]; do sleep 0.05; done\necho \"session "
                + token.toUtf8() + "\"\necho \"last words\"\nexit $(cat '" + go + "')\n");
        m_rig->world.environment.set("HALVORAN_TEST_FAKE_GAME", QFile::encodeName(script));
        m_rig->signIn(u"Player"_s, token);
        m_pack = makeOwnInstance(u"Pack"_s);
        m_rig->select(m_pack);
    }

    void cleanup()
    {
        m_rig.reset();
    }

    // A start lists the run before it comes up and records the launch; its end, by each of
    // the three ways a game ends, leaves no live run and tells how it ended in the status
    // itself.
    void runFromStartToEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("exitLine");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("closed normally") << u"0"_s << u"Game closed normally"_s
                                         << u"Game closed"_s << int(StatusKind::Done) << false;
        QTest::newRow("crashed") << u"3"_s << u"Game exited with code 3"_s
                                 << u"Game crashed · exit 3"_s << int(StatusKind::Error) << true;
        QTest::newRow("stopped") << u"stop"_s << u"Game stopped (exit code"_s << u"Stopped"_s
                                 << int(StatusKind::Done) << false;
    }
    void runFromStartToEnd()
    {
        QFETCH(QString, end);
        QFETCH(QString, exitLine);
        QFETCH(QString, status);
        QFETCH(int, kind);
        QFETCH(bool, dialog);
        GamesController &games = m_rig->games;
        QSignalSpy recorded(&games, &GamesController::launchRecorded);
        QSignalSpy ended(&games, &GamesController::runEnded);
        QSignalSpy dialogs(&games, &GamesController::closedDialogWanted);

        const Start start = startSelected();
        QVERIFY2(start.started, qPrintable(start.message));
        QCOMPARE(start.listed, 1);
        QCOMPARE(start.done, 1);
        QCOMPARE(games.aliveCountFor(m_pack), 1);
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(recorded.constFirst().constFirst().toString(), m_pack);
        QVERIFY(m_rig->consoleText().contains(u"Instance Pack ("_s));
        QVERIFY(m_rig->consoleText().contains(u"Game started (Xmx"_s));

        const RunningGame *run = games.runs().runs().constFirst();
        QTRY_VERIFY(run->lines.contains(u"up"_s));
        if (end == "stop"_L1) {
            games.stop(run->number);
        } else {
            endGames(end.toUtf8());
        }
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
        QCOMPARE(ended.constFirst().constFirst().toString(), m_pack);
        QVERIFY(!games.anyAlive());
        QCOMPARE(games.aliveCountFor(m_pack), 0);
        QVERIFY(m_rig->consoleText().contains(exitLine));
        QCOMPARE(m_rig->status.chip()->text(), status);
        QCOMPARE(int(m_rig->status.chip()->kind()), kind);
        QCOMPARE(dialogs.size(), dialog ? 1 : 0);
        if (dialog) {
            const auto report = dialogs.constFirst().constFirst().value<GameClosedReport>();
            QCOMPARE(report.exitCode, 3);
            QCOMPARE(report.tail.constLast(), u"last words"_s);
            QVERIFY(report.logsDir.endsWith(u"/logs"_s));
        }
    }

    // While another game runs, the play flow says so at an end, as running when the selected
    // instance still plays; a crash still asks for the dialog.
    void endWhileAnotherRuns_data()
    {
        QTest::addColumn<bool>("otherSelected");
        QTest::addColumn<int>("kind");
        QTest::newRow("selected instance still plays") << true << int(StatusKind::Running);
        QTest::newRow("selected instance ended") << false << int(StatusKind::Info);
    }
    void endWhileAnotherRuns()
    {
        QFETCH(bool, otherSelected);
        QFETCH(int, kind);
        const QString other = makeOwnInstance(u"Other"_s);
        auto standIn = std::make_unique<RunningGame>();
        standIn->instanceId = other;
        m_rig->games.add(std::move(standIn));
        QSignalSpy dialogs(&m_rig->games, &GamesController::closedDialogWanted);
        QVERIFY(startSelected().started);
        if (otherSelected)
            m_rig->select(other);

        endGames("3");
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->games.aliveCountFor(m_pack), 0, 20000);
        QCOMPARE(m_rig->status.chip()->text(), u"Game running"_s);
        QCOMPARE(int(m_rig->status.chip()->kind()), kind);
        QCOMPARE(dialogs.size(), 1);
    }

    // A run's token stays out of both consoles and the log files although no account is known
    // to the console: the runs name their own tokens.
    void tokenStaysHidden()
    {
        QVERIFY(startSelected().started);
        const RunningGame *run = m_rig->games.runs().runs().constFirst();
        endGames("0");
        QTRY_VERIFY_WITH_TIMEOUT(!run->alive, 20000);
        QVERIFY2(run->lines.contains(u"session <redacted>"_s), qPrintable(run->lines.join(u'|')));
        QVERIFY(!run->console->toPlainText().contains(token));
        QVERIFY(!m_rig->consoleText().contains(token));
        QVERIFY(m_rig->consoleText().contains(u"session <redacted>"_s));
        const QByteArray log =
            InstanceFixtures::fileContent(Paths::dataDir() + u"/logs/game-console.log"_s);
        QVERIFY(log.contains("session"));
        QVERIFY(!log.contains(token.toUtf8()));
    }

    // stopInstance ends every game of that instance and none of another.
    void stopInstanceStopsOnlyItsGames()
    {
        QVERIFY(startSelected().started);
        QVERIFY(startSelected().started);
        const QString other = makeOwnInstance(u"Other"_s);
        m_rig->select(other);
        QVERIFY(startSelected().started);
        QCOMPARE(m_rig->games.aliveCountFor(m_pack), 2);

        m_rig->games.stopInstance(m_pack);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->games.aliveCountFor(m_pack), 0, 20000);
        QCOMPARE(m_rig->games.aliveCountFor(other), 1);
        QCOMPARE(m_rig->consoleText().count(u"Stop pressed: force-closing"_s), 2);
        QCOMPARE(m_rig->status.chip()->text(), u"Game running"_s);
        m_rig->games.stopInstance(other);
        QTRY_VERIFY_WITH_TIMEOUT(!m_rig->games.anyAlive(), 20000);
    }

    // The mods come from the manifest the preparation carried: the set's own file, unreadable
    // by now, is not read again.
    void startPlacesTheCarriedModSet()
    {
        const QString setDir = m_rig->world.environment.path(u"set"_s);
        m_rig->world.environment.writeFile(u"set/mods/halvoran-client-1.jar"_s, "client jar");
        m_rig->world.environment.writeFile(u"set/mods-manifest.json"_s, "{ not json");
        ModsManifest::Mod client;
        client.id = u"halvoran"_s;
        client.role = u"client"_s;
        client.file = u"halvoran-client-1.jar"_s;
        client.patterns = {u"halvoran-client-*.jar"_s};
        PlayPreparation::Result prepared = fakePrepared();
        prepared.modSetDir = setDir;
        prepared.modSet = ModsManifest();
        prepared.modSet->minecraft = u"1.20.1"_s;
        prepared.modSet->mods = {client};

        bool started = false;
        m_rig->games.start(m_rig->selected, m_rig->accounts.current(), prepared, [] {},
                           [&started](bool ok, const QString &) { started = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(started, 20000);
        QVERIFY(m_rig->consoleText().contains(u"Halvoran mods on"_s));
        QCOMPARE(InstanceFixtures::fileContent(Paths::gameDirFor(m_rig->selected.gameDir)
                                               + u"/mods/halvoran-client-1.jar"_s),
                 QByteArray("client jar"));
    }

    // Closing the window with a game running asks first, over the window; on yes the game is
    // asked to close, and once it has ended the window is asked to close in place of the end's
    // usual intents.
    void closingTheWindowWaitsForTheGames_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("keep playing") << u"Keep playing"_s << false;
        QTest::newRow("close game") << u"Close game"_s << true;
    }
    void closingTheWindowWaitsForTheGames()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        GamesController &games = m_rig->games;
        QVERIFY(games.confirmWindowClose(&m_rig->window)); // no game: nothing to ask
        m_rig->window.show();
        QVERIFY(startSelected().started);
        QSignalSpy closeWanted(&games, &GamesController::closeWindowWanted);
        QSignalSpy ended(&games, &GamesController::runEnded);

        ShotRun noPictures{QString()};
        DialogAnswerer answerer(noPictures);
        DialogAnswerer::Answer dialog(answer);
        answerer.answerSoon(dialog, 0);
        QVERIFY(!games.confirmWindowClose(&m_rig->window));
        QVERIFY(dialog.found);
        QCOMPARE(dialog.title, u"A game is running. Close it?"_s);
        QCOMPARE(games.isClosingWindow(), closes);
        if (!closes) {
            QCOMPARE(games.aliveCountFor(m_pack), 1);
            QVERIFY(closeWanted.isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(closeWanted.size(), 1, 20000);
        QVERIFY(!games.anyAlive());
        QVERIFY(ended.isEmpty());
        QVERIFY(m_rig->consoleText().contains(u"Closing the launcher: asking "_s));
        QVERIFY(!m_rig->consoleText().contains(u"force-closing"_s));
        QVERIFY(games.confirmWindowClose(&m_rig->window));
    }

    // A game that does not come up leaves no run behind and says why.
    void refusedStartLeavesNoRun()
    {
        m_rig->signIn(u"Player"_s, QString());
        const Start start = startSelected();
        QVERIFY(!start.started);
        QCOMPARE(start.done, 1);
        QCOMPARE(start.listed, 1);
        QCOMPARE(start.message, u"Sign in first (Minecraft token missing or expired)."_s);
        QVERIFY(m_rig->games.runs().isEmpty());
        QCOMPARE(m_rig->games.aliveCountFor(m_pack), 0);
    }

private:
    // Tells every waiting game to end with that exit code; the go file appears whole.
    void endGames(const QByteArray &exitCode)
    {
        QFile go(m_go + u".new"_s);
        QVERIFY(go.open(QIODevice::WriteOnly) && go.write(exitCode) == exitCode.size());
        go.close();
        QVERIFY(go.rename(m_go));
    }

    // Starts the selected instance's game and waits for its answer (up to 20 s).
    Start startSelected()
    {
        auto start = std::make_shared<Start>();
        m_rig->games.start(
            m_rig->selected, m_rig->accounts.current(), fakePrepared(),
            [start] { ++start->listed; },
            [start](bool started, const QString &message) {
                ++start->done;
                start->started = started;
                start->message = message;
            });
        // A start that never answers shows as done == 0.
        static_cast<void>(QTest::qWaitFor([start] { return start->done > 0; }, 20000));
        return *start;
    }

    std::unique_ptr<PlayRig> m_rig;
    QString m_go;
    QString m_pack;
};

QTEST_MAIN(GamesControllerTest)
#include "tst_gamescontroller.moc"
