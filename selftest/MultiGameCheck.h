#pragma once

#include "core/Account.h"
#include "selftest/ShotRun.h"

#include <QString>

class HomeWindow;
struct RunningGame;

// The multi-game self-test: two games of the fake game named by HALVORAN_TEST_FAKE_GAME run side
// by side from the window's real play flow, each with its own process, private natives folder
// and console, tokens scrubbed and tags in the shared console; stopping one leaves the other.
// Prints one "MULTI_CHECK OK|FAIL <label>" line per check, saves seven whole-window pictures and
// ends with "MULTI_RESULT failed=<n>".
//
// Lives for one call of run() on the GUI thread; the waits in between run the event loop, so
// the games' output and exits reach the window while the check waits.
class MultiGameCheck
{
public:
    MultiGameCheck(HomeWindow &window, const QString &outputDir);

    // 0 when every check passed and every picture was written, 1 otherwise, 2 without a fake
    // game.
    int run();

private:
    void check(const char *label, bool passed);
    void shot(const QString &name);
    // Steps of run(): the player and the instances, then the checks while both games run.
    void prepare();
    void checkBothRuns(RunningGame *runA, RunningGame *runB);

    int liveCount() const;
    bool playReady() const;
    bool playShowsRunning() const;
    // The first live run of the instance, else null.
    RunningGame *liveRunOf(const QString &instanceId) const;
    // How many per-run natives folders exist now.
    static int sessionNativesFolders();

    HomeWindow &m_window;
    ShotRun m_shots;
    Account m_player;
    QString m_mainId;
    QString m_secondId;
    int m_failed = 0;
};
