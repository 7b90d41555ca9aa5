#include "selftest/SelfTests.h"

#include "core/EnvironmentVariables.h"
#include "selftest/AccountTour.h"
#include "selftest/CaptureState.h"
#include "selftest/InstanceDeletionTest.h"
#include "selftest/MultiGameCheck.h"
#include "selftest/SmokeChecks.h"
#include "selftest/WalletSyncCheck.h"
#include "ui/window/HomeWindow.h"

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

int SelfTests::runMockShots(HomeWindow &window, const QString &outDir, const QString &)
{
    // The tour's switches that run one self-test in its place.
    if (qEnvironmentVariableIsSet(EnvironmentVariables::mockMultiOnly))
        return window.runMockShotsMulti(outDir);
    if (qEnvironmentVariableIsSet(EnvironmentVariables::mockSyncOnly))
        return window.runSyncTest(outDir);
    return reportUnavailable("MOCK_SHOTS", tourFailed);
}

int SelfTests::runDeleteInstanceTest(HomeWindow &window, const QString &scenario,
                                     const QString &outDir)
{
    return InstanceDeletionTest(window, outDir).run(scenario);
}

int SelfTests::runMockShots314(HomeWindow &, const QString &)
{
    return reportUnavailable("MOCK_SHOTS", tourFailed);
}

int SelfTests::runMockShotsAccount(HomeWindow &window, const QString &outDir)
{
    return runAccountTour(window, outDir);
}

int SelfTests::runMockShotsMulti(HomeWindow &window, const QString &outDir)
{
    return MultiGameCheck(window, outDir).run();
}

int SelfTests::runSyncTest(HomeWindow &window, const QString &outDir)
{
    return WalletSyncCheck(window, outDir).run();
}
