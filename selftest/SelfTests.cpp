#include "selftest/SelfTests.h"

#include "selftest/CaptureState.h"
#include "selftest/FirstTour.h"
#include "selftest/SecondTour.h"
#include "selftest/SmokeChecks.h"

#include <QtGlobal>

namespace {

// The exit codes of the screenshot tours and of the other tests when they fail.
constexpr int tourFailed = 7;
constexpr int testFailed = 1;

int reportUnavailable(const char *tag, int exitCode)
{
    qInfo("%s FAIL this test mode is not available in this build yet", tag);
    return exitCode;
}

} // namespace

void SelfTests::runSmoke(HomeWindow &window, bool quitWhenDone)
{
    SmokeChecks::runSmoke(window, quitWhenDone);
}

void SelfTests::runInstallSmoke(HomeWindow &window)
{
    SmokeChecks::runInstallSmoke(window);
}

void SelfTests::runLaunchSmoke(HomeWindow &window)
{
    SmokeChecks::runLaunchSmoke(window);
}

void SelfTests::debugCaptureState(HomeWindow &window, bool running, const QString &subtitle,
                                  const QString &skinPng, double spin)
{
    applyCaptureState(window, running, subtitle, skinPng, spin);
}

int SelfTests::runMockShots(HomeWindow &window, const QString &outDir, const QString &skinPng)
{
    return FirstTour::run(window, outDir, skinPng);
}

int SelfTests::runDeleteInstanceTest(HomeWindow &, const QString &, const QString &)
{
    return reportUnavailable("DELETE_TEST", testFailed);
}

int SelfTests::runMockShots314(HomeWindow &window, const QString &outDir)
{
    return SecondTour::run(window, outDir);
}

int SelfTests::runMockShotsAccount(HomeWindow &, const QString &)
{
    return reportUnavailable("MOCK_SHOTS", tourFailed);
}

int SelfTests::runMockShotsMulti(HomeWindow &, const QString &)
{
    return reportUnavailable("MOCK_SHOTS", tourFailed);
}

int SelfTests::runSyncTest(HomeWindow &, const QString &)
{
    return reportUnavailable("SYNC_TEST", testFailed);
}
