#pragma once

#include "ui/window/WindowSelfTests.h"

// The self-tests start-up hands to the window: the pipeline checks, the capture state, the two
// screenshot tours, the account tour, and the deletion, multi-game and wallet sync tests.
class SelfTests final : public WindowSelfTests
{
public:
    void runSmoke(HomeWindow &window, bool quitWhenDone) override;
    void runInstallSmoke(HomeWindow &window) override;
    void runLaunchSmoke(HomeWindow &window) override;
    void debugCaptureState(HomeWindow &window, bool running, const QString &subtitle,
                           const QString &skinPng, double spin) override;
    int runMockShots(HomeWindow &window, const QString &outDir, const QString &skinPng) override;
    int runDeleteInstanceTest(HomeWindow &window, const QString &scenario,
                              const QString &outDir) override;
    int runSecondTour(HomeWindow &window, const QString &outDir) override;
    int runMockShotsAccount(HomeWindow &window, const QString &outDir) override;
    int runMockShotsMulti(HomeWindow &window, const QString &outDir) override;
    int runSyncTest(HomeWindow &window, const QString &outDir) override;
};
