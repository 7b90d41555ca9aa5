/*
 * Starts two fake games through the window's own play flow and checks that they stay apart. run()
 * points the store at this machine, prepares a made-up player and instances, starts game A, then B
 * beside it, and stops them one after the other. Each step changes the state the next one builds
 * on, so the order of the checks matters. A failed check or picture raises one shared counter and
 * the run goes on, so the exit code sums up the whole sequence.
 */
#include "selftest/MultiGameCheck.h"

#include "core/BuiltinSettings.h"
#include "core/EnvironmentVariables.h"
#include "core/InstanceCreation.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "platform/Platform.h"
#include "selftest/EventLoopWait.h"
#include "selftest/SamplePlayer.h"
#include "selftest/ShotGrabs.h"
#include "services/StoreApi.h"
#include "ui/theme/BuiltInSkin.h"
#include "ui/widgets/PlayButton.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"

#include <QDateTime>
#include <QDir>
#include <QTextDocument>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr int passedExitCode = 0;
constexpr int failedExitCode = 1;
constexpr int noFakeGameExitCode = 2;

// How long a game may take to come up, or to end after it was stopped.
constexpr int stateLimitMs = 12000;

// Made up; its leading part is what must never reach a console.
const QString fakeToken = u"dummy-cred-r58-k3m5n7p9q2r4s6t8"_s;
// The checks search for the first eleven characters only, so a token that was cut short but kept
// its beginning is still found.
const QString fakeTokenLead = fakeToken.left(11);

// Every started game is handed its wallet token: the hand-off must reach no real store, so
// unless the store already points at this machine it points at a closed loopback port.
void keepWalletHandOffLocal()
{
    // A loopback address is left alone, so a driver can run a local store of its own for the
    // hand-off.
    if (BuiltinSettings::isLoopbackHostName(QUrl(storeApiBase(), QUrl::TolerantMode).host()))
        return;
    qputenv(EnvironmentVariables::storeApi, "http://127.0.0.1:9/api/stripe");
}

// Writes the new id only when the creation succeeded; on failure the caller's string stays as it
// was. Pass null for id when the instance is not needed later.
void createInstance(const QString &name, const QString &iconKey, QString *id)
{
    Instances::NewInstance request;
    request.name = name;
    request.mcVersion = u"1.21.4"_s;
    request.loader = u"fabric"_s;
    request.loaderVersion = u"0.20.1"_s;
    request.iconKey = iconKey;
    request.source = u"new"_s;
    Instances::Info created;
    if (Instances::create(request, &created) && id)
        *id = created.id;
}

bool processAlive(qint64 processId)
{
    // Zero is what processIdOf() gives for a run without a launcher, so ids below 1 count as not
    // alive and are not passed to the platform.
    return processId >= 1 && Platform::isProcessRunning(processId);
}

qint64 processIdOf(const RunningGame *run)
{
    return run && run->launcher ? run->launcher->processId() : 0;
}

QString consoleText(const QTextDocument *document)
{
    return document ? document->toPlainText() : QString();
}

} // namespace

MultiGameCheck::MultiGameCheck(HomeWindow &window, const QString &outputDir)
    : m_window(window)
    , m_shots(outputDir)
    , m_mainId(Instances::mainId())
{
}

// Needs the fake game variable to be set, whatever its value, and otherwise returns before it
// changes anything. The store redirect has to come before the first onPlay(), since that starts a
// game and with it the token hand-off.
int MultiGameCheck::run()
{
    if (!qEnvironmentVariableIsSet(EnvironmentVariables::testFakeGame)) {
        qWarning("MULTI needs HALVORAN_TEST_FAKE_GAME=<script>");
        return noFakeGameExitCode;
    }
    keepWalletHandOffLocal();
    prepare();
    HomeWindow &window = m_window;

    check("start: nothing running, Play ready", liveCount() == 0 && playReady());
    window.onPlay();
    // The wait is an argument of check(), so it ends before the line is printed: the check passes
    // as soon as the condition holds and fails only after the full limit.
    check("instance A starts", waitUntil(
                                   [&] {
                                       return liveCount() == 1 && !window.play().isLaunching()
                                              && window.play().isInstanceRunning(m_mainId);
                                   },
                                   stateLimitMs));
    mockWait(800);
    check("Play is Running while A is selected", playShowsRunning());

    // A second press while A is selected and running; the short wait gives an unwanted second run
    // time to show up in liveCount().
    window.onPlay();
    mockWait(200);
    check("Play on the same instance does nothing (no second copy)", liveCount() == 1);
    shot(u"01-instance-a-running.png"_s);

    window.selectInstance(m_secondId, false);
    mockWait(300);
    check("A still running after selecting B",
          liveCount() == 1 && window.play().isInstanceRunning(m_mainId)
              && !window.play().isInstanceRunning(m_secondId));
    check("Play is available for B", playReady());
    shot(u"02-instance-b-selected-play-ready.png"_s);

    window.onPlay();
    check("instance B starts next to A",
          waitUntil(
              [&] {
                  return liveCount() == 2 && !window.play().isLaunching()
                         && window.play().isInstanceRunning(m_secondId);
              },
              stateLimitMs));
    mockWait(800);
    RunningGame *runA = liveRunOf(m_mainId);
    RunningGame *runB = liveRunOf(m_secondId);
    check("two sessions exist", runA && runB);
    // A missing run has already been counted as a failure just above; the guard keeps the detailed
    // checks from following a null pointer.
    if (runA && runB)
        checkBothRuns(runA, runB);

    check("Play is Running while B (the selected one) is running", playShowsRunning());
    shot(u"03-both-running-b-selected.png"_s);

    window.selectInstance(m_mainId, false);
    mockWait(300);
    check("selecting A again: still Running, both alive",
          window.play().isInstanceRunning(m_mainId) && liveCount() == 2 && playShowsRunning());
    shot(u"04-both-running-a-selected.png"_s);

    window.showPage(PageKey::console);
    mockWait(400);
    shot(u"05-console-both-tagged.png"_s);
    window.showPage(PageKey::home);

    // A's process id is taken before B is stopped, so the check afterwards asks about the very
    // process that ran beforehand and would notice if A had been ended along with B.
    const qint64 processA = processIdOf(runA);
    window.games().stopInstance(m_secondId);
    check("Kill ends only B", waitUntil(
                                  [&] {
                                      return liveCount() == 1
                                             && !window.play().isInstanceRunning(m_secondId);
                                  },
                                  stateLimitMs)
                                  && processAlive(processA));
    // The folder gets a wait of its own because it may still exist when the run already counts as
    // ended. Of the two folders exactly one must remain, which is A's.
    check("B's natives folder is cleaned up",
          waitUntil([] { return sessionNativesFolders() == 1; }, stateLimitMs));
    check("A is still Running", window.play().isInstanceRunning(m_mainId) && playShowsRunning());
    shot(u"06-after-killing-b.png"_s);

    window.games().stopInstance(m_mainId);
    check("all stopped", waitUntil([&] { return liveCount() == 0; }, stateLimitMs));
    // With both games stopped the count has to reach zero, so a folder left behind by either run
    // fails here.
    check("natives folders all removed",
          waitUntil([] { return sessionNativesFolders() == 0; }, stateLimitMs));
    check("Play back to PLAY", playReady());
    shot(u"07-all-closed.png"_s);

    qInfo("MULTI_RESULT failed=%d", m_failed);
    return m_failed == 0 ? passedExitCode : failedExitCode;
}

// Sets up what run() relies on: the signed-in player, the second instance's id in m_secondId, and
// a visible window on the home page with the main instance selected.
void MultiGameCheck::prepare()
{
    HomeWindow &window = m_window;
    m_player.uuid = SamplePlayer::uuid();
    m_player.name = SamplePlayer::name();
    m_player.accessToken = fakeToken;
    // An hour ahead, far longer than all waits of the run together, so the token does not expire
    // in the middle of it.
    m_player.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(3600);
    window.accountsController().useForThisRun(m_player);
    window.refreshAccountUi();
    window.accountsController().applySkin(builtInSkin(), false);

    createInstance(u"Survival"_s, u"grass"_s, &m_secondId);
    // This third instance is only listed in the rail; run() neither selects nor starts it, so its
    // id is dropped.
    createInstance(u"Creative Build"_s, u"diamond"_s, nullptr);

    // The rail is rebuilt after both creations, so it is filled from a list that already holds the
    // new instances.
    window.rail().rebuild(Instances::list(), -1);
    window.selectInstance(m_mainId, false);
    window.showPage(PageKey::home);
    window.show();
    window.resize(1200, 760);
    mockWait(500);
}

// Expects both runs to be non-null and live. It leaves a planted token line in A's console, so it
// cannot be repeated with a clean log.
void MultiGameCheck::checkBothRuns(RunningGame *runA, RunningGame *runB)
{
    check("both use the default account",
          runA->account.name == m_player.name && runB->account.name == m_player.name);
    check("different instances", runA->instanceId != runB->instanceId);
    const qint64 processA = processIdOf(runA);
    const qint64 processB = processIdOf(runB);
    check("two distinct live processes",
          processA != processB && processAlive(processA) && processAlive(processB));
    check("one private natives folder per process", sessionNativesFolders() == 2);
    // A game speaks once it is up, which takes its time on a loaded machine.
    const auto ownLogs = [&] {
        // Both consoles are read again at each poll. A must show the player's name and B its
        // ticking, while A's game folder must not turn up in B's text, which would mean that
        // output had crossed over.
        const QString consoleB = consoleText(runB->console);
        return consoleText(runA->console).contains(u"Setting user: "_s + m_player.name)
               && consoleB.contains(u"tick"_s) && !consoleB.contains(runA->gameDir);
    };
    check("each game's log is its own", waitUntil(ownLogs, stateLimitMs));

    // The token is planted through appendLine(), so the scrubbing is tested whatever the fake game
    // prints. Both the shared console and A's own are searched afterwards, since either could leak
    // it.
    m_window.games().appendLine(runA, u"game"_s,
                                u"accessToken=%1"_s.arg(runA->account.accessToken));
    const QString shared = consoleText(m_window.console().document());
    check("tokens are scrubbed", !shared.contains(fakeTokenLead)
                                     && !consoleText(runA->console).contains(fakeTokenLead));
    check("combined console is tagged per game",
          shared.contains(u"#1"_s) && shared.contains(u"#2"_s));
}

void MultiGameCheck::check(const char *label, bool passed)
{
    if (!passed)
        ++m_failed;
    qInfo("MULTI_CHECK %s %s", passed ? "OK" : "FAIL", label);
}

// A picture that could not be saved counts as a failure just like a failed check, so it also turns
// the exit code to 1.
void MultiGameCheck::shot(const QString &name)
{
    if (!m_shots.saveMockShot(ShotGrabs::grabWhole(m_window), name))
        ++m_failed;
}

int MultiGameCheck::liveCount() const
{
    int live = 0;
    // Runs that have ended can still be in the list, so the alive flag decides and not the length
    // of the list.
    for (const RunningGame *run : m_window.games().runs())
        live += run->alive ? 1 : 0;
    return live;
}

bool MultiGameCheck::playReady() const
{
    return m_window.playButton() && m_window.playButton()->isEnabled();
}

// The opposite of playReady() as long as the button exists. Without a button both return false, so
// a missing one fails either kind of check.
bool MultiGameCheck::playShowsRunning() const
{
    return m_window.playButton() && !m_window.playButton()->isEnabled();
}

// The pointer is borrowed from the window's games controller; the caller must not delete it.
RunningGame *MultiGameCheck::liveRunOf(const QString &instanceId) const
{
    for (RunningGame *run : m_window.games().runs()) {
        if (run->alive && run->instanceId == instanceId)
            return run;
    }
    return nullptr;
}

int MultiGameCheck::sessionNativesFolders()
{
    const QStringList folders =
        QDir(Paths::nativesDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    // Only folders with the session marker in their name count, so other natives folders do not
    // disturb the numbers. A natives directory that does not exist yet gives 0.
    return static_cast<int>(folders.filter(u".sess"_s, Qt::CaseSensitive).size());
}
