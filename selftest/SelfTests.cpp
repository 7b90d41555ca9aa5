/*
 * Passes each self-test the window asks for on to the code that carries it out. Every override is
 * a plain call that hands over the window and its arguments; no state is kept between calls. The
 * picture tours and tests return their runner's exit code unchanged, while the smoke checks return
 * nothing, because they report by printing and ending the application themselves.
 */
#include "selftest/SelfTests.h"

#include "selftest/AccountTour.h"
#include "selftest/CaptureState.h"
#include "selftest/FirstTour.h"
#include "selftest/InstanceDeletionTest.h"
#include "selftest/MultiGameCheck.h"
#include "selftest/SecondTour.h"
#include "selftest/SmokeChecks.h"
#include "selftest/WalletSyncCheck.h"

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

int SelfTests::runDeleteInstanceTest(HomeWindow &window, const QString &scenario,
                                     const QString &outDir)
{
    // The test object is a temporary that lives until run() has returned, so what it holds lasts
    // through the whole test and is gone before the caller sees the code.
    return InstanceDeletionTest(window, outDir).run(scenario);
}

int SelfTests::runSecondTour(HomeWindow &window, const QString &outDir)
{
    return SecondTour::run(window, outDir);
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
