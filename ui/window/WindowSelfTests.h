#pragma once

#include <QString>

class HomeWindow;

// The command-line self-tests behind the window's self-test slots. The self-test library
// (selftest/) provides them on the window's public interface and start-up hands them to the
// window, so the window's own library does not depend on its tests. GUI thread only.
class WindowSelfTests
{
public:
    virtual ~WindowSelfTests() = default;

    virtual void runSmoke(HomeWindow &window, bool quitWhenDone) = 0;
    virtual void runInstallSmoke(HomeWindow &window) = 0;
    virtual void runLaunchSmoke(HomeWindow &window) = 0;
    virtual void debugCaptureState(HomeWindow &window, bool running, const QString &subtitle,
                                   const QString &skinPng, double spin) = 0;
    virtual int runMockShots(HomeWindow &window, const QString &outDir, const QString &skinPng) = 0;
    virtual int runDeleteInstanceTest(HomeWindow &window, const QString &scenario,
                                      const QString &outDir) = 0;
    virtual int runSecondTour(HomeWindow &window, const QString &outDir) = 0;
    virtual int runMockShotsAccount(HomeWindow &window, const QString &outDir) = 0;
    virtual int runMockShotsMulti(HomeWindow &window, const QString &outDir) = 0;
    virtual int runSyncTest(HomeWindow &window, const QString &outDir) = 0;
};
