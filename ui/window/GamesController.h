#pragma once

#include "launch/PlayPreparation.h"
#include "ui/logic/RunningGames.h"
#include "ui/window/GameClosedDialog.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ConsoleController;
class HalvoranWallet;
class QWidget;
class StatusController;

// The game runs of this process: the start of a prepared game as a new run, its lines in the
// consoles, stopping it, and its end with the log files, the status and, after a crash, the
// closed dialog. Owns the runs and their launchers.
//
// Reports through the status and console controllers; what only the window can do (its pages, a
// dialog, closing itself) it asks for through its signals. A run holds none of the window's
// locks, so its end frees none. None of the
// objects it is given is owned; all outlive it (the main window declares them before this
// controller). GUI thread only.
class GamesController : public QObject
{
    Q_OBJECT

public:
    GamesController(HalvoranWallet &wallet, StatusController &status, ConsoleController &console,
                    QObject *parent = nullptr);
    ~GamesController() override;

    // Starts the prepared instance's game for the account as a new run: listed runs once the
    // run counts and its first line is written, done once the process came up or did not (with
    // the launcher's message; the run is then gone).
    void start(const Instances::Info &instance, const Account &account,
               const PlayPreparation::Result &prepared, const std::function<void()> &listed,
               std::function<void(bool started, const QString &message)> done);
    // Lists a run and numbers it; start() lists its own.
    RunningGame *add(std::unique_ptr<RunningGame> run);
    // Unlists a run and hands it back; null when it is not listed.
    std::unique_ptr<RunningGame> take(const RunningGame *run) { return m_runs.take(run); }

    bool anyAlive() const { return m_runs.anyAlive(); }
    int aliveCountFor(const QString &instanceId) const { return m_runs.aliveCountFor(instanceId); }
    const RunningGames &runs() const { return m_runs; }
    // The account tokens of the runs, hidden in every console line while this controller lives.
    QStringList secrets() const;

    // Force-closes the run's game; the run stays alive until its process has ended.
    void stop(int number);
    void stopInstance(const QString &instanceId);
    // Whether the window may close now. With games running it asks the player first, in a
    // dialog over dialogParent; on yes every game is asked to close and, after a grace period,
    // ended; closeWindowWanted follows once the last one has ended. Refuses while games are
    // still closing.
    bool confirmWindowClose(QWidget *dialogParent);
    // The player chose to close the window; its games are closing.
    bool isClosingWindow() const { return m_closingWindow; }
    // A redacted line into the shared console and the run's own; game lines are kept too.
    void appendLine(RunningGame *run, const QString &source, const QString &line);

Q_SIGNALS:
    // A run's game has ended and the runs are up to date; the views that show runs follow, and
    // while other games run the play flow names them in the status.
    void runEnded(const QString &instanceId);
    // A game of the instance started at whenMs, recorded in the store by then.
    void launchRecorded(const QString &instanceId, qint64 whenMs);
    // A game closed unexpectedly: the "Minecraft closed" dialog with this report.
    void closedDialogWanted(const GameClosedReport &report);
    // The window was to close once its games had ended, and the last one has.
    void closeWindowWanted();

private:
    // The end of a run's game: its logs, its lines, the status and the dialog after a crash.
    void onExited(RunningGame *run, int exitCode);
    // Stores when the run's instance was last played, for the pages that show it.
    void recordLaunch(RunningGame *run);
    // One output line of a run's game, with the drawer rule of the first "-atlas" line.
    void onGameLine(RunningGame *run, const QString &line);
    // Asks every running game to close, and ends those still running after the grace period.
    void closeAllForWindow();
    GameClosedReport closedReport(const RunningGame *run, int exitCode) const;

    HalvoranWallet &m_wallet;
    StatusController &m_status;
    ConsoleController &m_console;
    RunningGames m_runs;
    // The player chose to close the window with its games; it closes when the last has ended.
    bool m_closingWindow = false;
};
