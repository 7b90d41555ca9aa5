#include "ui/window/GamesController.h"

#include "core/Instances.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "ui/logic/ConsoleLineFormat.h"
#include "ui/logic/CrashReport.h"
#include "ui/logic/GameConsoleLog.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/window/ChoiceDialog.h"
#include "ui/window/GameClosedDialog.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/StatusController.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPlainTextDocumentLayout>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int runConsoleBlocks = 4000;
constexpr int closedDialogLines = 20;
constexpr int drawerCloseDelayMs = 5000;
constexpr int instancePageIndex = 1;
// How long a game asked to close may take to save its world before it is ended.
constexpr int closeGraceMs = 10000;

} // namespace

GamesController::GamesController(HomeWindow &window)
    : QObject(&window)
    , m_window(window)
{
}

GamesController::~GamesController() = default;

void GamesController::start(const Instances::Info &instance, const Account &account,
                            const PlayPreparation::Result &prepared,
                            const std::function<void()> &listed,
                            std::function<void(bool started, const QString &message)> done)
{
    const QString gameDir = Paths::gameDirFor(instance.gameDir);
    auto created = std::make_unique<RunningGame>();
    created->instanceId = instance.id;
    created->instanceName = instance.name.isEmpty() ? tr("Halvoran Client") : instance.name;
    created->gameDir = gameDir;
    created->account = account;
    created->icon = renderInstanceIcon(resolveIconKey(instance), instance.name, 34,
                                       instance.folder, 2);
    created->startedAtMs = QDateTime::currentMSecsSinceEpoch();
    created->console = new QTextDocument(this);
    created->console->setDocumentLayout(new QPlainTextDocumentLayout(created->console));
    created->console->setMaximumBlockCount(runConsoleBlocks);

    auto *launcher = new GameLauncher(this);
    launcher->setJvmOptions(instance.minMemoryMb, instance.maxMemoryMb, instance.jvmArgs);
    launcher->windowWidth = instance.windowWidth;
    launcher->windowHeight = instance.windowHeight;
    launcher->fullscreen = instance.fullscreen;
    launcher->serverAddress = instance.joinServerAddress.trimmed();
    launcher->gameDir = gameDir;
    created->launcher = launcher;

    RunningGame *run = m_runs.add(std::move(created));
    const int number = run->number;
    launcher->sessionTag = u"%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(number);
    // Looked up by number: a pruned run must not be reached through a stale pointer.
    connect(launcher, &GameLauncher::logLine, this, [this, number](const QString &line) {
        if (RunningGame *game = m_runs.find(number))
            onGameLine(game, line);
    });
    connect(launcher, &GameLauncher::exited, this, [this, number](int code) {
        if (RunningGame *game = m_runs.find(number))
            m_window.onGameExited(game, code);
    });

    appendLine(run, u"launcher"_s,
               u"Instance %1 (%2) as %3, game folder %4, Halvoran mods %5"_s
                   .arg(run->instanceName, Instances::displayVersion(instance), run->account.name,
                        gameDir, prepared.modSetDir.isEmpty() ? u"off"_s : u"on"_s));
    listed();
    m_window.wallet().handOff(run->account, gameDir);
    const int maxMemoryMb = instance.maxMemoryMb > 0 ? instance.maxMemoryMb : Settings::maxMemoryMb();
    launcher->launchInBackground(
        prepared.version, run->account, prepared.javaPath, prepared.modSetDir,
        [this, number, maxMemoryMb, done = std::move(done)](bool started, const QString &message) {
            RunningGame *game = m_runs.find(number);
            if (!game)
                return;
            if (started) {
                appendLine(game, u"launcher"_s,
                           u"Game started (Xmx %1 MB, pid %2)"_s.arg(maxMemoryMb).arg(
                               game->launcher ? game->launcher->processId() : 0));
                done(true, QString());
                return;
            }
            const std::unique_ptr<RunningGame> failed = m_runs.take(game);
            if (failed->launcher)
                failed->launcher->deleteLater();
            done(false, message);
        });
}

RunningGame *GamesController::add(std::unique_ptr<RunningGame> run)
{
    return m_runs.add(std::move(run));
}

QStringList GamesController::secrets() const
{
    // A run keeps the token it was started with, which a later account change forgets.
    QStringList secrets;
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
    run->stopRequested = true;
    run->launcher->kill();
}

void GamesController::stopInstance(const QString &instanceId)
{
    for (const int number : m_runs.aliveNumbersFor(instanceId))
        stop(number);
}

bool GamesController::confirmWindowClose()
{
    if (!m_runs.anyAlive())
        return true;
    if (m_closingWindow)
        return false;
    const int alive = static_cast<int>(std::count_if(
        m_runs.begin(), m_runs.end(), [](const RunningGame *run) { return run->alive; }));
    const bool one = alive == 1;
    const int answer =
        showChoiceDialog(&m_window,
                         one ? tr("A game is running. Close it?")
                             : tr("%1 games are running. Close them?").arg(alive),
                         one ? tr("Minecraft is asked to close first, so it can save your world.")
                             : tr("Each game is asked to close first, so it can save your worlds."),
                         {one ? tr("Close game") : tr("Close games"), tr("Keep playing")},
                         {u"halvoranDanger"_s, u"halvoranSecondary"_s}, 1);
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
    m_closingWindow = true;
    for (RunningGame *run : m_runs) {
        if (!run->alive || !run->launcher)
            continue;
        appendLine(run, u"launcher"_s,
                   u"Closing the launcher: asking %1 to close"_s.arg(runningGameLabel(*run)));
        run->stopRequested = true;
        run->launcher->terminate();
    }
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
    const QString redacted = m_window.redactSecrets(line);
    if (source == "game"_L1)
        run->addLine(redacted);
    if (m_window.consoleDocument())
        formatConsoleLine(m_window.consoleDocument(), source, redacted, m_runs.consoleTag(*run),
                          run->tagColor);
    if (run->console)
        formatConsoleLine(run->console, source, redacted, QString(), QColor());
}

void GamesController::onGameLine(RunningGame *run, const QString &line)
{
    appendLine(run, u"game"_s, line);
    if (line.contains("-atlas"_L1) && m_window.console().takeAutoOpened()) {
        QTimer::singleShot(drawerCloseDelayMs, this,
                           [this] { m_window.showConsoleDrawer(false, true); });
    }
}

void GamesController::onExited(RunningGame *run, int exitCode)
{
    run->alive = false;
    run->exitCode = exitCode;
    QString logError;
    if (!writeGameConsoleLogs(Paths::dataDir() + u"/logs"_s, run->number, run->lines,
                              {run->account.accessToken}, &logError))
        qWarning("%s", qPrintable(logError));

    const bool stopped = run->stopRequested;
    const bool crashed = exitCode != 0 && !stopped;
    QString exitLine = exitCode != 0 ? u"Game exited with code %1"_s.arg(exitCode)
                                     : u"Game closed normally"_s;
    if (stopped)
        exitLine = u"Game stopped (exit code %1)"_s.arg(exitCode);
    appendLine(run, u"launcher"_s, exitLine);
    if (run->launcher) {
        run->launcher->deleteLater();
        run->launcher = nullptr;
    }
    // This run may be among the pruned; they live until this handler is done with them.
    const std::vector<std::unique_ptr<RunningGame>> pruned = m_runs.pruneFinished();

    if (m_closingWindow && !m_runs.anyAlive()) {
        // After this handler: the window's close takes its games and this controller along.
        QTimer::singleShot(0, &m_window, [this] { m_window.close(); });
        return;
    }
    m_window.updatePlayButton();
    if (m_window.pageStack() && m_window.pageStack()->currentIndex() == instancePageIndex)
        QTimer::singleShot(0, this, [this] { m_window.rebuildInstancePage(); });

    StatusController &status = m_window.status();
    if (m_runs.anyAlive()) {
        m_window.setConsoleStatus(tr("Running"), successColor);
        status.setStatus(tr("Game running"), m_window.isInstanceRunning(m_window.selectedInstance().id)
                                                 ? StatusKind::Running
                                                 : StatusKind::Info);
        if (crashed)
            m_window.showGameClosedDialog(run, exitCode);
        return;
    }
    // The status goes after a while unless a game or a launch has come meanwhile.
    const auto clearLater = [this, &status] {
        status.clearStatusLater([this] { return m_runs.anyAlive() || m_window.play().isLaunching(); });
    };
    if (stopped) {
        m_window.setConsoleStatus(tr("Stopped"), mutedTextColor);
        m_window.setBusy(false, tr("Stopped"));
        status.setStatus(tr("Stopped"), StatusKind::Done);
        clearLater();
        return;
    }
    if (crashed) {
        m_window.setConsoleStatus(tr("Exit %1").arg(exitCode), errorColor);
        m_window.setBusy(false, tr("Minecraft closed (exit %1)").arg(exitCode));
        m_window.showConsoleDrawer(true, true);
        m_window.showGameClosedDialog(run, exitCode);
        return;
    }
    m_window.setConsoleStatus(tr("Closed"), mutedTextColor);
    m_window.setBusy(false, tr("Game closed"));
    status.setStatus(tr("Game closed"), StatusKind::Done);
    clearLater();
}

void GamesController::showClosedDialog(const RunningGame *run, int exitCode)
{
    GameClosedReport report;
    report.exitCode = exitCode;
    report.tail = run->lines.mid(std::max<qsizetype>(0, run->lines.size() - closedDialogLines));
    report.crashReport = findCrashReport(run->gameDir, run->startedAtMs);
    report.logsDir = run->gameDir + u"/logs"_s;
    ::showGameClosedDialog(&m_window, report);
}
