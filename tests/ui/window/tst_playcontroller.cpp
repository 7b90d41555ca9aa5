// The play flow without the window: its guards, the end of a failed attempt on every channel,
// a start through the games controller, the Play button's subtitles and the copy from the
// previous launcher. A shell script stands in for the game; what only the window can do arrives
// as the controller's signals.
#include "FakeReply.h"
#include "FakeServer.h"
#include "PlayRig.h"
#include "ServiceFixtures.h"
#include "ui/widgets/StatusChip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString token = u"tok-play-0451"_s;
const QString playPressed = u"Play pressed as Player"_s;
const QString javaCheckInGerman = u"Java wird geprüft…"_s;

// A language in which the preparation's Java check reads differently; every other text stays.
class JavaCheckTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "PlayPreparation") == 0
            && QString::fromUtf8(sourceText) == u"Checking Java…"_s)
            return javaCheckInGerman;
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class PlayControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
        m_rig = std::make_unique<PlayRig>(
            WindowFixture::Options{.servicesBase = m_server->baseUrl().toString()});
        m_rig->world.environment.set("HALVORAN_NO_DIALOGS", "1");
        // No browser opens: a sign-in ends at once as not configured.
        m_rig->world.environment.set("HALVORAN_MSA_CLIENT_ID", "");
        m_go = m_rig->world.environment.path(u"go"_s);
        // Says it is up and ends once told to.
        const QString script = m_rig->world.environment.writeFile(
            u"fake-game.sh"_s,
            "echo up\nwhile [ ! -e '" + QFile::encodeName(m_go) + "' ]; do sleep 0.05; done\n");
        m_rig->world.environment.set("HALVORAN_TEST_FAKE_GAME", QFile::encodeName(script));
        m_pack = makeOwnInstance(u"Pack"_s);
        m_rig->select(m_pack);
        m_rig->signIn(u"Player"_s, token);
    }

    void cleanup()
    {
        Instances::setLegacyDir(QString());
        m_rig.reset();
        m_server.reset();
    }

    // Play does nothing while an attempt is under way or the instance runs, and says why it
    // waits while a file of the instance is on its way into the trash (the game would load it),
    // signed in or not; signed out, it asks for a sign-in otherwise.
    void guards_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("launching");
        QTest::addColumn<int>("pressed");
        QTest::newRow("attempt under way") << u"attempt"_s << true << true << 1;
        QTest::newRow("instance running") << u"running"_s << true << false << 0;
        QTest::newRow("signed out") << QString() << false << false << 0;
        QTest::newRow("a file of it on its way into the trash")
            << u"filesBusy"_s << true << false << 0;
        QTest::newRow("signed out, a file of it on its way into the trash")
            << u"filesBusy"_s << false << false << 0;
    }
    void guards()
    {
        QFETCH(QString, state);
        QFETCH(bool, signedIn);
        QFETCH(bool, launching);
        QFETCH(int, pressed);
        PlayController &play = m_rig->play;
        QSignalSpy signInWaits(&m_rig->accounts, &AccountsController::signInWaiting);
        if (state == "attempt"_L1) {
            play.onPlay();
            QVERIFY(play.isLaunching());
        } else if (state == "running"_L1) {
            auto standIn = std::make_unique<RunningGame>();
            standIn->instanceId = m_pack;
            m_rig->games.add(std::move(standIn));
        } else if (state == "filesBusy"_L1) {
            m_rig->busyFiles.append(m_pack);
        }
        if (!signedIn)
            m_rig->signOut();
        const int runs = int(m_rig->games.runs().size());

        play.onPlay();
        QCOMPARE(play.isLaunching(), launching);
        QCOMPARE(m_rig->consoleText().count(playPressed), pressed);
        QCOMPARE(int(m_rig->games.runs().size()), runs);
        const bool signIn =
            !signInWaits.isEmpty() && signInWaits.constFirst().constFirst() == QVariant(true);
        QCOMPARE(signIn, !signedIn && state.isEmpty());
        if (state == "filesBusy"_L1)
            QCOMPARE(m_rig->status.toast()->text(), u"Files of %1 are busy."_s.arg(m_pack));
        if (launching)
            QTRY_VERIFY_WITH_TIMEOUT(!play.isLaunching(), 20000);
    }

    // A Play that reaches its game: the button runs at once, the game is the games
    // controller's, and its end hands the button back without the window in between.
    void playStartsAndEndsAGame()
    {
        PlayController &play = m_rig->play;
        QSignalSpy ended(&play, &PlayController::attemptEnded);
        QCOMPARE(m_rig->button.subtitle, u"Pack · Player"_s);
        play.onPlay();
        QVERIFY(play.isLaunching());
        QVERIFY(play.isInstanceRunning(m_pack));
        QVERIFY(m_rig->button.isRunning());
        // A fake game needs no preparation: the run is listed at once.
        QCOMPARE(m_rig->button.subtitle, u"Starting Minecraft…"_s);
        QVERIFY(m_rig->locks.anyHeld());
        QVERIFY(!m_rig->status.taskBar()->isHidden());

        QTRY_VERIFY_WITH_TIMEOUT(!play.isLaunching(), 20000);
        QCOMPARE(ended.size(), 1);
        QVERIFY(!m_rig->locks.anyHeld());
        QCOMPARE(m_rig->status.chip()->text(), u"Game running"_s);
        QCOMPARE(m_rig->games.aliveCountFor(m_pack), 1);
        QVERIFY(play.isInstanceRunning(m_pack));
        QVERIFY(m_rig->button.isRunning());
        QCOMPARE(m_rig->button.subtitle, u"Pack"_s);
        QVERIFY(m_rig->status.taskBar()->isHidden());
        QCOMPARE(m_rig->consoleText().count(playPressed), 1);

        QVERIFY(QFile(m_go).open(QIODevice::WriteOnly));
        QTRY_VERIFY_WITH_TIMEOUT(!m_rig->games.anyAlive(), 20000);
        QVERIFY(!play.isInstanceRunning(m_pack));
        QVERIFY(!m_rig->button.isRunning());
        QCOMPARE(m_rig->button.subtitle, u"Pack · Player"_s);
    }

    // Each failure ends the attempt once and says why: the toast, the status chip (its short
    // form for a long text), the console; the task bar goes and no run is left.
    void failureEndsTheAttempt_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("message");
        QTest::newRow("loader not supported") << u"forge"_s << u"not supported yet"_s;
        QTest::newRow("no version list") << u"resolve"_s << u"version list: HTTP 404"_s;
        QTest::newRow("game does not start") << u"dryrun"_s << u"dry run"_s;
    }
    void failureEndsTheAttempt()
    {
        QFETCH(QString, stage);
        QFETCH(QString, message);
        PlayController &play = m_rig->play;
        if (stage == "forge"_L1) {
            Instances::setLegacyDir(m_rig->world.environment.path(u"old"_s));
            makeOldLauncherFolder(m_rig->world.environment.path(u"old"_s));
            m_rig->select(u"Forged"_s);
            QCOMPARE(m_rig->selected.id, u"Forged"_s);
        } else if (stage == "resolve"_L1) {
            // The real preparation, against a server that knows no version list.
            m_rig->world.environment.unset("HALVORAN_TEST_FAKE_GAME");
        } else {
            m_rig->world.environment.set("HALVORAN_DRYRUN_LAUNCH", "1");
        }
        QSignalSpy ended(&play, &PlayController::attemptEnded);

        play.onPlay();
        QTRY_VERIFY_WITH_TIMEOUT(!play.isLaunching(), 60000);
        QCOMPARE(ended.size(), 1);
        const QString text = m_rig->consoleText();
        QCOMPARE(text.count(u"Launch failed: "_s), 1);
        const QString failure =
            text.mid(text.indexOf(u"Launch failed: "_s) + 15).section(u'\n', 0, 0);
        QVERIFY2(failure.contains(message), qPrintable(failure));
        // A text naming a web address reaches the toast in its general wording.
        const bool general = failure.contains(u"http"_s);
        QCOMPARE(m_rig->status.toast()->text(),
                 general ? u"Something went wrong. Try again."_s : failure);
        if (failure.size() > 40)
            QCOMPARE(m_rig->status.chip()->text(), u"Launch failed"_s);
        else if (!general)
            QCOMPARE(m_rig->status.chip()->text(), failure);
        QCOMPARE(m_rig->status.chip()->kind(), StatusKind::Error);
        QVERIFY(!m_rig->locks.anyHeld());
        QVERIFY(m_rig->status.taskBar()->isHidden());
        QVERIFY(m_rig->games.runs().isEmpty());
        QVERIFY(!play.isInstanceRunning(m_rig->selected.id));
        QVERIFY(!m_rig->button.isRunning());
    }

    // Catches the numbering of a failed first launch: its number is not handed out again, and
    // the next game's lines carry its tag, as they would after any earlier run.
    void tagAfterAFailedFirstLaunch()
    {
        PlayController &play = m_rig->play;
        m_rig->world.environment.set("HALVORAN_DRYRUN_LAUNCH", "1");
        play.onPlay();
        QTRY_VERIFY_WITH_TIMEOUT(!play.isLaunching(), 30000);
        m_rig->world.environment.unset("HALVORAN_DRYRUN_LAUNCH");
        QVERIFY(m_rig->consoleText().contains(u"Launch failed: dry run"_s));
        QVERIFY(m_rig->games.runs().isEmpty());

        QVERIFY(QFile(m_go).open(QIODevice::WriteOnly));
        play.onPlay();
        QTRY_VERIFY_WITH_TIMEOUT(!play.isLaunching(), 30000);
        QCOMPARE(m_rig->games.runs().size(), 1);
        const RunningGame *run = m_rig->games.runs().runs().constFirst();
        QTRY_VERIFY_WITH_TIMEOUT(!run->alive, 30000);
        QCOMPARE(run->number, 2);
        QCOMPARE(runningGameLabel(*run), u"#2 Pack · Player"_s);
        const QStringList shared = consoleLines(m_rig->console.document());
        const QStringList upLines = shared.filter(u" up"_s);
        QCOMPARE(upLines.size(), 1);
        QVERIFY2(upLines.constFirst().contains(u"#2"_s), qPrintable(upLines.constFirst()));
        QVERIFY(!run->console->toPlainText().contains(u"#2"_s)); // the run's own lines are untagged
    }

    // Catches the Java check recognised by its text: in a language whose text for it differs,
    // the button names the stage all the same.
    void javaCheckNamedInAnyLanguage()
    {
        ServiceFixtures fixtures(*m_server, QStringLiteral(HALVORAN_SERVICE_FIXTURES));
        // The check waits for its answer while the button is looked at.
        m_server->handle(u"/v1/products/java-runtime/all.json"_s,
                         [](const FakeRequest &) { return FakeReply::neverAnswer(); });
        m_rig->world.environment.unset("HALVORAN_TEST_FAKE_GAME");
        JavaCheckTranslator german;
        QCoreApplication::installTranslator(&german);
        const auto removeTranslator =
            qScopeGuard([&german] { QCoreApplication::removeTranslator(&german); });
        m_rig->play.onPlay();
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->button.subtitle, javaCheckInGerman, 60000);
        QVERIFY(m_rig->play.isLaunching());
    }

    // The Play button's subtitle: who plays which instance, the running instance's name, and
    // the installer's progress only while an attempt is under way.
    void subtitles_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("own instance") << u"own"_s << false << u"Pack · Player"_s;
        QTest::newRow("main instance") << u"main"_s << false << u"Player"_s;
        QTest::newRow("signed out") << u"signedOut"_s << false << u"Sign in to play"_s;
        QTest::newRow("own instance running") << u"ownRunning"_s << true << u"Pack"_s;
        QTest::newRow("main instance running") << u"mainRunning"_s << true << QString();
        QTest::newRow("install progress in an attempt")
            << u"attemptProgress"_s << false << u"Downloading 25%"_s;
        QTest::newRow("install progress without attempt")
            << u"progress"_s << false << u"Pack · Player"_s;
    }
    void subtitles()
    {
        QFETCH(QString, state);
        QFETCH(bool, running);
        QFETCH(QString, subtitle);
        PlayController &play = m_rig->play;
        if (state.startsWith("main"_L1))
            m_rig->select(Instances::mainId());
        if (state.endsWith("Running"_L1)) {
            auto standIn = std::make_unique<RunningGame>();
            standIn->instanceId = m_rig->selected.id;
            m_rig->games.add(std::move(standIn));
            play.updatePlayButton();
        }
        if (state == "signedOut"_L1)
            m_rig->signOut();
        if (state == "attemptProgress"_L1)
            play.stageLaunch(true);
        if (state == "attemptProgress"_L1 || state == "progress"_L1)
            play.showInstallProgress(u"Downloading"_s, 1, 4);
        QCOMPARE(m_rig->button.isRunning(), running);
        QCOMPARE(m_rig->button.subtitle, subtitle);
        if (state == "attemptProgress"_L1)
            play.stageLaunch(false);
    }

    // A copy from the previous launcher asks the window to list and select the copy before
    // the next step; one copy at a time.
    void copyOneAtATime()
    {
        // The old launcher's "Pack" in place of the own one of that name.
        QVERIFY(QDir(m_rig->selected.folder).removeRecursively());
        const QString old = m_rig->world.environment.path(u"old"_s);
        makeOldLauncherFolder(old);
        Instances::setLegacyDir(old);
        m_rig->select(u"Pack"_s);
        QVERIFY(m_rig->selected.pending);
        PlayController &play = m_rig->play;
        QSignalSpy copying(&play, &PlayController::copyingChanged);
        QSignalSpy copied(&play, &PlayController::instanceCopied);
        int next = 0;
        play.copyPendingThen([&] {
            ++next;
            QCOMPARE(copied.size(), 1); // the copy is listed and selected before the next step
        });
        QVERIFY(play.isCopyingPending());

        QString refusal;
        play.copyPendingThen([&] { ++next; }, [&](const QString &error) { refusal = error; });
        QCOMPARE(refusal, u"An instance is already being copied."_s);

        QTRY_VERIFY_WITH_TIMEOUT(!play.isCopyingPending(), 20000);
        QCOMPARE(next, 1);
        QCOMPARE(copying.size(), 2);
        QCOMPARE(copied.size(), 1);
        const QList<Instances::Info> listed = Instances::list();
        const Instances::Info *copy =
            Instances::findIn(listed, copied.constFirst().constFirst().toString());
        QVERIFY(copy);
        QVERIFY(!copy->pending);
        QCOMPARE(copy->name, u"Old Pack"_s);
    }

private:
    std::unique_ptr<FakeServer> m_server;
    std::unique_ptr<PlayRig> m_rig;
    QString m_go;
    QString m_pack;
};

QTEST_MAIN(PlayControllerTest)
#include "tst_playcontroller.moc"
