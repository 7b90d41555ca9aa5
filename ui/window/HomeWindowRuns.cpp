// The game runs of this process: what counts as running, stopping a game, its lines in the
// consoles, and the end of a game with its log files and, after a crash, the closed dialog.
#include "ui/window/HomeWindow.h"

#include "core/Paths.h"
#include "launch/GameLauncher.h"
#include "ui/logic/CrashReport.h"
#include "ui/logic/ConsoleLineFormat.h"
#include "ui/logic/GameConsoleLog.h"
#include "ui/widgets/PlayButton.h"
#include "ui/window/GameClosedDialog.h"

#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Follows the games of this process from running to ended, with the games collection as the shared
// state. Output and launcher messages pass through appendGameLine, which redacts them before they
// are kept or shown. Stopping a game only marks the run and kills its launcher; onGameExited later
// reads that mark to tell a stop from a crash, writes the logs, prunes finished runs and updates
// the status. While a launch is in progress, its instance counts as running before any game is
// alive.
constexpr int closedDialogLines = 20;
constexpr int drawerCloseDelayMs = 5000;
constexpr int statusClearDelayMs = 6000;
// Has to match the place of the instance page in pages, since onGameExited compares it with
// currentIndex().
constexpr int instancePageIndex = 1;

const QColor runningColor(0x4a, 0xde, 0x80);
const QColor failedColor(0xf8, 0x71, 0x71);
const QColor mutedColor(0xa0, 0xa1, 0xaa);

} // namespace

bool HomeWindow::anyGameRunning() const
{
    return games.anyAlive();
}

int HomeWindow::runningCountFor(const QString &instanceId) const
{
    return games.aliveCountFor(instanceId);
}

bool HomeWindow::isInstanceRunning(const QString &instanceId) const
{
    if (games.aliveCountFor(instanceId) > 0)
        return true;
    // With no live game, the instance being launched still counts as running. The empty check
    // keeps an empty id from matching a launch whose id is not set.
    return launchInProgress && !launchingInstanceId.isEmpty() && launchingInstanceId == instanceId;
}

QStringList HomeWindow::runningGameSecrets() const
{
    // A run keeps the token it was started with, which a later account change forgets.
    QStringList secrets;
    // Goes through ended runs still in the collection as well as live ones.
    for (const RunningGame *run : games)
        secrets << run->account.accessToken << run->account.msRefreshToken;
    return secrets;
}

void HomeWindow::stopGame(int number)
{
    if (number < 1)
        return;
    RunningGame *run = games.find(number);
    // An ended run can still be found by its number, and one without a launcher has nothing to
    // kill.
    if (!run || !run->alive || !run->launcher)
        return;
    appendGameLine(run, u"launcher"_s,
                   u"Stop pressed: force-closing %1"_s.arg(runningGameLabel(*run)));
    // Set before kill(), so the mark is there however soon the exit is reported. Without it a
    // forced end with a non-zero code would be treated as a crash.
    run->stopRequested = true;
    run->launcher->kill();
}

void HomeWindow::stopInstanceGames(const QString &instanceId)
{
    // stopGame looks each number up again, so a run that has ended in the meantime is skipped.
    for (const int number : games.aliveNumbersFor(instanceId))
        stopGame(number);
}

void HomeWindow::appendGameLine(RunningGame *run, const QString &source, const QString &line)
{
    // Redacted once, ahead of all three destinations, so the kept lines that go to the log files
    // and the closed dialog have been through it too.
    const QString redacted = redactSecrets(line);
    // Only the game's own lines are kept with the run. Launcher lines such as "Stop pressed" reach
    // the consoles alone.
    if (source == "game"_L1)
        run->addLine(redacted);
    // The shared console mixes the runs, so each line carries its run's tag and colour. The run's
    // own console below needs neither.
    if (consoleDocument)
        formatConsoleLine(consoleDocument, source, redacted, games.consoleTag(*run), run->tagColor);
    if (run->console)
        formatConsoleLine(run->console, source, redacted, QString(), QColor());
}

void HomeWindow::onGameLine(RunningGame *run, const QString &line)
{
    appendGameLine(run, u"game"_s, line);
    // The order matters: takeAutoOpened() is asked only for a line with this text, so other lines
    // leave that state untouched.
    if (line.contains("-atlas"_L1) && consoleController.takeAutoOpened()) {
        QTimer::singleShot(drawerCloseDelayMs, this, [this] { showConsoleDrawer(false, true); });
    }
}

void HomeWindow::onGameExited(RunningGame *run, int exitCode)
{
    // Cleared first, so that the running checks and the pruning further down no longer take this
    // run for a live one.
    run->alive = false;
    run->exitCode = exitCode;
    QString logError;
    // A failed write only leaves a warning; the rest of the exit is handled all the same.
    if (!writeGameConsoleLogs(Paths::dataDir() + u"/logs"_s, run->number, run->lines,
                              {run->account.accessToken}, &logError))
        qWarning("%s", qPrintable(logError));

    const bool stopped = run->stopRequested;
    // The stop mark outweighs the code: code 1 after a stop is no crash, code 1 without one is,
    // and code 0 never is.
    const bool crashed = exitCode != 0 && !stopped;
    QString exitLine = exitCode != 0 ? u"Game exited with code %1"_s.arg(exitCode)
                                     : u"Game closed normally"_s;
    if (stopped)
        exitLine = u"Game stopped (exit code %1)"_s.arg(exitCode);
    appendGameLine(run, u"launcher"_s, exitLine);
    if (run->launcher) {
        // The exit may be reported from within the launcher's own signal, so it is deleted later
        // and not under the running call. The null then makes stopGame skip this run.
        run->launcher->deleteLater();
        run->launcher = nullptr;
    }
    // This run may be among the pruned; they live until this handler is done with them.
    const std::vector<std::unique_ptr<RunningGame>> pruned = games.pruneFinished();

    updatePlayButton();
    // The zero timer puts the rebuild after this handler, when the pruned runs are gone.
    if (pages && pages->currentIndex() == instancePageIndex)
        QTimer::singleShot(0, this, [this] { rebuildInstancePage(); });

    // While other games are alive the status stays theirs. A crash of this one still gets its
    // dialog, but the busy state is not cleared.
    if (games.anyAlive()) {
        setConsoleStatus(tr("Running"), runningColor);
        setStatus(tr("Game running"), isInstanceRunning(current.id) ? 3 : 1);
        if (crashed)
            showGameClosedDialog(run, exitCode);
        return;
    }
    if (stopped) {
        setConsoleStatus(tr("Stopped"), mutedColor);
        setBusy(false, tr("Stopped"));
        setStatus(tr("Stopped"), 4);
        scheduleStatusClear();
        return;
    }
    if (crashed) {
        setConsoleStatus(tr("Exit %1").arg(exitCode), failedColor);
        setBusy(false, tr("Minecraft closed (exit %1)").arg(exitCode));
        showConsoleDrawer(true, true);
        showGameClosedDialog(run, exitCode);
        return;
    }
    setConsoleStatus(tr("Closed"), mutedColor);
    setBusy(false, tr("Game closed"));
    setStatus(tr("Game closed"), 4);
    scheduleStatusClear();
}

void HomeWindow::scheduleStatusClear()
{
    QTimer::singleShot(statusClearDelayMs, this, [this] {
        // Asked again after the delay, because a game started within those 6 seconds has a status
        // of its own that must not be wiped.
        if (!games.anyAlive() && !launchInProgress)
            setStatus(QString(), 0);
    });
}

void HomeWindow::updatePlayButton()
{
    const bool running = isInstanceRunning(current.id);
    // During a launch the button is left as it is; the rail below is synced either way.
    if (playButton && !launchInProgress) {
        playButton->setRunning(running);
        if (running)
            playButton->subtitle = current.isMain ? QString() : current.name;
        else
            playButton->subtitle = playSubtitle();
        playButton->update();
    }
    syncRailSelection();
}

void HomeWindow::showGameClosedDialog(RunningGame *run, int exitCode)
{
    GameClosedReport report;
    report.exitCode = exitCode;
    // Keeps the last 20 lines: of 50 lines it starts at index 30. With 5 lines the difference is
    // -15, which the max turns into 0, so all 5 are taken.
    report.tail = run->lines.mid(std::max<qsizetype>(0, run->lines.size() - closedDialogLines));
    report.crashReport = findCrashReport(run->gameDir, run->startedAtMs);
    report.logsDir = run->gameDir + u"/logs"_s;
    ::showGameClosedDialog(this, report);
}
