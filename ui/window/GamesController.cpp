/*
 * Runs games side by side and follows each from launch to exit. A run gets its number when listed;
 * launcher signals and the launch callback carry that number and look the run up again, so a
 * removed run is ignored. Lines pass through appendLine(), which redacts them before they reach
 * the shared console, the run's own document or its kept lines. Stopping a run or closing the
 * window only marks runs and signals their processes; logs, pruning, status and the crash dialog
 * wait for the launcher's exit report.
 */
#include "ui/window/GamesController.h"

#include "core/InstanceEdits.h"

#include "core/Instances.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "launch/LauncherSetup.h"
#include "services/HalvoranWallet.h"
#include "ui/logic/ConsoleLineFormat.h"
#include "ui/logic/CrashReport.h"
#include "ui/logic/GameConsoleLog.h"
#include "ui/logic/InstancePresentation.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/window/ChoiceDialog.h"
#include "ui/window/ConsoleController.h"
#include "ui/window/StatusController.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPlainTextDocumentLayout>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Blocks a run's own document holds; beyond this the oldest are dropped.
constexpr int runConsoleBlocks = 4000;
constexpr int closedDialogLines = 20;
constexpr int drawerCloseDelayMs = 5000;
// How long a game asked to close may take to save its world before it is ended.
constexpr int closeGraceMs = 10000;

} // namespace

GamesController::GamesController(HalvoranWallet &wallet, StatusController &status,
                                 ConsoleController &console, QObject *parent)
    : QObject(parent)
    , m_wallet(wallet)
    , m_status(status)
    , m_console(console)
{
    // A run keeps the token it was started with, which a later account change forgets.
    m_console.setRunSecrets([this] { return secrets(); });
}

// The callback captures this controller and the console outlives it, so the callback has to go
// first.
GamesController::~GamesController()
{
    m_console.setRunSecrets({});
}

void GamesController::start(const Instances::Info &instance, const Account &account,
                            const PlayPreparation::Result &prepared,
                            const std::function<void()> &listed,
                            std::function<void(bool started, const QString &message)> done)
{
    const QString gameDir = Paths::gameDirFor(instance.gameDir);
    auto created = std::make_unique<RunningGame>();
    created->instanceId = instance.id;
    created->instanceName = shownInstanceName(instance);
    created->gameDir = gameDir;
    created->account = account;
    created->icon = renderInstanceIcon(resolveIconKey(instance), instance.name, 34,
                                       instance.folder, 2);
    // Taken before the process is launched, so a crash report written by this run cannot be older.
    // closedReport() searches with this time.
    created->startedAtMs = QDateTime::currentMSecsSinceEpoch();
    created->console = new QTextDocument(this);
    // A QPlainTextEdit accepts only documents with this layout.
    created->console->setDocumentLayout(new QPlainTextDocumentLayout(created->console));
    created->console->setMaximumBlockCount(runConsoleBlocks);

    auto *launcher = new GameLauncher(this);
    LauncherSetup::configure(*launcher, instance, prepared);
    created->launcher = launcher;

    // The list owns the run from here on; the raw pointer is good only until the run is taken or
    // pruned, which is why the callbacks below capture the number instead.
    RunningGame *run = m_runs.add(std::move(created));
    const int number = run->number;
    // Process id plus run number, so process 4120 and run 3 give "4120-3". Two launchers open at
    // the same time cannot produce the same tag.
    launcher->sessionTag = u"%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(number);
    // Looked up by number: a pruned run must not be reached through a stale pointer.
    connect(launcher, &GameLauncher::logLine, this, [this, number](const QString &line) {
        if (RunningGame *game = m_runs.find(number))
            onGameLine(game, line);
    });
    connect(launcher, &GameLauncher::modsLine, this, [this, number](const QString &line) {
        if (RunningGame *game = m_runs.find(number))
            appendLine(game, u"launcher"_s, line);
    });
    connect(launcher, &GameLauncher::exited, this, [this, number](int code) {
        if (RunningGame *game = m_runs.find(number))
            onExited(game, code);
    });

    appendLine(run, u"launcher"_s,
               u"Instance %1 (%2) as %3, game folder %4, Halvoran mods %5"_s
                   .arg(run->instanceName, Instances::displayVersion(instance), run->account.name,
                        gameDir, prepared.modSetDir.isEmpty() ? u"off"_s : u"on"_s));
    listed();
    m_wallet.handOff(run->account, gameDir);
    // The instance's own limit wins when positive, otherwise the global setting applies: 0 with a
    // global 4096 gives 4096. The value is used here only for the "Game started" line.
    const int maxMemoryMb = instance.maxMemoryMb > 0 ? instance.maxMemoryMb : Settings::maxMemoryMb();
    launcher->launchInBackground(
        prepared.version, run->account, prepared.javaPath, prepared.modSetDir,
        [this, number, maxMemoryMb, done = std::move(done)](bool started, const QString &message) {
            // A run unlisted before this answer arrives ends here, and done is not called for it.
            RunningGame *game = m_runs.find(number);
            if (!game)
                return;
            if (started) {
                appendLine(game, u"launcher"_s,
                           u"Game started (Xmx %1 MB, pid %2)"_s.arg(maxMemoryMb).arg(
                               game->launcher ? game->launcher->processId() : 0));
                recordLaunch(game);
                done(true, QString());
                return;
            }
            // Unlisted before done runs, so the caller already sees the runs without it. The
            // launcher is deleted later because this callback comes from it.
            const std::unique_ptr<RunningGame> failed = m_runs.take(game);
            if (failed->launcher)
                failed->launcher->deleteLater();
            done(false, message);
        });
}

// Uses the moment the process came up, not startedAtMs. The clock is read once, so the stored time
// and the announced one agree.
void GamesController::recordLaunch(RunningGame *run)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QString error;
    if (!Instances::recordLaunch(run->instanceId, now, &error)) {
        // The game runs all the same; only "Last played" stays behind.
        appendLine(run, u"launcher"_s, u"Couldn't record the launch time: %1"_s.arg(error));
        return;
    }
    emit launchRecorded(run->instanceId, now);
}

RunningGame *GamesController::add(std::unique_ptr<RunningGame> run)
{
    return m_runs.add(std::move(run));
}

QStringList GamesController::secrets() const
{
    // A run keeps the token it was started with, which a later account change forgets.
    QStringList secrets;
    // Finished runs count too while they are listed, not just those alive.
    for (const RunningGame *run : m_runs)
        secrets << run->account.accessToken << run->account.msRefreshToken;
    return secrets;
}

void GamesController::stop(int number)
{
    if (number < 1)
        return;
    RunningGame *run = m_runs.find(number);
    if (!run || !run->alive || !run->launcher)
        return;
    appendLine(run, u"launcher"_s, u"Stop pressed: force-closing %1"_s.arg(runningGameLabel(*run)));
    // Set before the kill, because onExited() would otherwise take a non-zero exit code for a
    // crash and raise the dialog.
    run->stopRequested = true;
    run->launcher->kill();
}

void GamesController::stopInstance(const QString &instanceId)
{
    // Goes through numbers rather than pointers, so a run that has gone by its turn is simply not
    // found.
    for (const int number : m_runs.aliveNumbersFor(instanceId))
        stop(number);
}

// Answers true only when no game is alive. After a yes it still returns false: the window stays
// open until onExited() emits closeWindowWanted, and a close attempted then passes the first
// check.
bool GamesController::confirmWindowClose(QWidget *dialogParent)
{
    if (!m_runs.anyAlive())
        return true;
    // A repeated close request during the shutdown is refused without a second dialog.
    if (m_closingWindow)
        return false;
    const int alive = static_cast<int>(std::count_if(
        m_runs.begin(), m_runs.end(), [](const RunningGame *run) { return run->alive; }));
    const bool one = alive == 1;
    const int answer =
        showChoiceDialog(dialogParent,
                         one ? tr("A game is running. Close it?")
                             : tr("%1 games are running. Close them?").arg(alive),
                         one ? tr("Minecraft is asked to close first, so it can save your world.")
                             : tr("Each game is asked to close first, so it can save your worlds."),
                         {one ? tr("Close game") : tr("Close games"), tr("Keep playing")},
                         {u"halvoranDanger"_s, u"halvoranSecondary"_s}, 1);
    // The answer is the index of the chosen button; 0 is the closing one, and anything else keeps
    // the games running.
    if (answer != 0)
        return false;
    // The games may have ended while the dialog was open.
    if (!m_runs.anyAlive())
        return true;
    closeAllForWindow();
    return false;
}

void GamesController::closeAllForWindow()
{
    // Raised before any game is asked to close, so whichever exit comes last finds it set and
    // closes the window.
    m_closingWindow = true;
    for (RunningGame *run : m_runs) {
        if (!run->alive || !run->launcher)
            continue;
        appendLine(run, u"launcher"_s,
                   u"Closing the launcher: asking %1 to close"_s.arg(runningGameLabel(*run)));
        run->stopRequested = true;
        run->launcher->terminate();
    }
    // Walks the list afresh when the time is up, so games that closed by themselves are passed
    // over. With this controller as context, the timer does nothing once the controller is gone.
    QTimer::singleShot(closeGraceMs, this, [this] {
        for (RunningGame *run : m_runs) {
            if (run->alive && run->launcher) {
                appendLine(
                    run, u"launcher"_s,
                    u"%1 did not close in time: force-closing it"_s.arg(runningGameLabel(*run)));
                run->launcher->kill();
            }
        }
    });
}

void GamesController::appendLine(RunningGame *run, const QString &source, const QString &line)
{
    // Redaction comes first, so the kept lines that later feed the log files and the crash dialog
    // are redacted as well.
    const QString redacted = m_console.redact(line);
    // Launcher messages stay out of the kept lines: the closed dialog's tail shows only what the
    // game printed.
    if (source == "game"_L1)
        run->addLine(redacted);
    formatConsoleLine(m_console.document(), source, redacted, m_runs.consoleTag(*run),
                      run->tagColor);
    // The run's own document holds a single run, so its lines need neither tag nor colour.
    if (run->console)
        formatConsoleLine(run->console, source, redacted, QString(), QColor());
}

void GamesController::onGameLine(RunningGame *run, const QString &line)
{
    appendLine(run, u"game"_s, line);
    // The order of the tests matters: takeAutoOpened() is reached only on a matching line.
    if (line.contains("-atlas"_L1) && m_console.takeAutoOpened()) {
        QTimer::singleShot(drawerCloseDelayMs, this, [this] { m_console.showDrawer(false, true); });
    }
}

// Marks the run dead first, since the anyAlive() checks and the pruning below depend on it. Logs
// are written and the exit line appended before pruning may unlist the run.
void GamesController::onExited(RunningGame *run, int exitCode)
{
    run->alive = false;
    run->exitCode = exitCode;
    QString logError;
    if (!writeGameConsoleLogs(Paths::dataDir() + u"/logs"_s, run->number, run->lines,
                              {run->account.accessToken}, &logError))
        qWarning("%s", qPrintable(logError));

    const bool stopped = run->stopRequested;
    // A crash is a non-zero code nobody asked for: code 1 by itself is a crash, while code 1 after
    // Stop reads "Game stopped (exit code 1)".
    const bool crashed = exitCode != 0 && !stopped;
    QString exitLine = exitCode != 0 ? u"Game exited with code %1"_s.arg(exitCode)
                                     : u"Game closed normally"_s;
    if (stopped)
        exitLine = u"Game stopped (exit code %1)"_s.arg(exitCode);
    appendLine(run, u"launcher"_s, exitLine);
    if (run->launcher) {
        // Deleted later because this handler runs inside the launcher's own signal. Clearing the
        // pointer makes stop() and the grace timer skip the run.
        run->launcher->deleteLater();
        run->launcher = nullptr;
    }
    // This run may be among the pruned; they live until this handler is done with them.
    const std::vector<std::unique_ptr<RunningGame>> pruned = m_runs.pruneFinished();

    // The last exit of a closing window skips the status, the drawer and the dialog; earlier exits
    // still go through the steps below.
    if (m_closingWindow && !m_runs.anyAlive()) {
        // Queued by the window: its close takes its games and this controller along.
        emit closeWindowWanted();
        return;
    }
    // Sent after the pruning, so listeners that read the runs see the final list.
    emit runEnded(run->instanceId);

    // While other games run, one exit must not overwrite the window's status or open the drawer; a
    // crash still gets its dialog.
    if (m_runs.anyAlive()) {
        m_console.setStatus(tr("Running"), successColor);
        if (crashed)
            emit closedDialogWanted(closedReport(run, exitCode));
        return;
    }
    if (stopped) {
        m_console.setStatus(tr("Stopped"), mutedTextColor);
        m_status.setStatus(tr("Stopped"), StatusKind::Done);
        m_status.clearStatusLater();
        return;
    }
    // Unlike the stopped and normal endings, the crash status is not scheduled to clear.
    if (crashed) {
        m_console.setStatus(tr("Exit %1").arg(exitCode), errorColor);
        m_status.setStatus(tr("Minecraft closed (exit %1)").arg(exitCode));
        m_console.showDrawer(true, true);
        emit closedDialogWanted(closedReport(run, exitCode));
        return;
    }
    m_console.setStatus(tr("Closed"), mutedTextColor);
    m_status.setStatus(tr("Game closed"), StatusKind::Done);
    m_status.clearStatusLater();
}

GameClosedReport GamesController::closedReport(const RunningGame *run, int exitCode) const
{
    GameClosedReport report;
    report.exitCode = exitCode;
    // Of 50 kept lines this takes those from index 30 on, the last 20. With 7 lines the difference
    // is -13, which the lower bound turns into 0, so all 7 are shown.
    report.tail = run->lines.mid(std::max<qsizetype>(0, run->lines.size() - closedDialogLines));
    report.crashReport = findCrashReport(run->gameDir, run->startedAtMs);
    report.logsDir = run->gameDir + u"/logs"_s;
    return report;
}
