#pragma once

#include "launch/PlayPreparation.h"
#include "ui/logic/RunningGames.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class HomeWindow;

// The game runs of this process as the window shows them: the start of a prepared game as a new
// run, its lines in the consoles, stopping it, and its end with the log files, the status and,
// after a crash, the closed dialog. Owns the runs and their launchers.
//
// Owned by the main window, whose console, status and pages it reports to. GUI thread only.
class GamesController : public QObject
{
    Q_OBJECT

public:
    explicit GamesController(HomeWindow &window);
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
    // The account tokens of the runs, hidden in every console line.
    QStringList secrets() const;

    // Force-closes the run's game; the run stays alive until its process has ended.
    void stop(int number);
    void stopInstance(const QString &instanceId);
    // Whether the window may close now. With games running it asks the player first; on yes
    // every game is asked to close and, after a grace period, ended; the window is closed again
    // once the last one has ended. Refuses while games are still closing.
    bool confirmWindowClose();
    // The player chose to close the window; its games are closing.
    bool isClosingWindow() const { return m_closingWindow; }
    // A redacted line into the shared console and the run's own; game lines are kept too.
    void appendLine(RunningGame *run, const QString &source, const QString &line);
    void onExited(RunningGame *run, int exitCode);
    void showClosedDialog(const RunningGame *run, int exitCode);

private:
    // Stores when the run's instance was last played, for the pages that show it.
    void recordLaunch(RunningGame *run);
    // One output line of a run's game, with the drawer rule of the first "-atlas" line.
    void onGameLine(RunningGame *run, const QString &line);
    // Asks every running game to close, and ends those still running after the grace period.
    void closeAllForWindow();

    HomeWindow &m_window;
    RunningGames m_runs;
    // The player chose to close the window with its games; it closes when the last has ended.
    bool m_closingWindow = false;
};
