// The self-test slots: each hands the window to the self-tests start-up gave it.
#include "ui/window/HomeWindow.h"

#include "ui/window/WindowSelfTests.h"

namespace {

// Start-up gives the self-tests before it calls a slot; a window built without them (a test of
// the window) fails the call instead.
constexpr int missingSelfTestsExitCode = 1;

// Passes every self-test slot on to the WindowSelfTests object that the window owns, together with
// the window itself. The slots share runSelfTest, which checks that the object is there before it
// runs the slot's lambda, so setSelfTests has to come first. Slots that return int hand on the
// test's result; the void ones drop it.
template<typename Run>
int runSelfTest(WindowSelfTests *selfTests, const char *slot, Run run)
{
    if (!selfTests) {
        // The slot name is passed as text only for this line, so the log tells which call found no
        // self-tests.
        qWarning("SELF_TEST %s called on a window without self-tests", slot);
        return missingSelfTestsExitCode;
    }
    // The lambda gets a reference, so no slot needs a null check of its own.
    return run(*selfTests);
}

} // namespace

void HomeWindow::setSelfTests(std::unique_ptr<WindowSelfTests> selfTests)
{
    // Takes ownership, and any earlier object is destroyed. Passing null makes the slots fail
    // again.
    m_selfTests = std::move(selfTests);
}

void HomeWindow::runSmoke(bool quitWhenDone)
{
    // Capturing by reference is enough, as runSelfTest calls the lambda before it returns and does
    // not keep it.
    runSelfTest(m_selfTests.get(), "runSmoke", [&](WindowSelfTests &tests) {
        tests.runSmoke(*this, quitWhenDone);
        // Only there because runSelfTest returns an int. This slot discards it, so a missing
        // object shows in the log alone.
        return 0;
    });
}

void HomeWindow::runInstallSmoke()
{
    runSelfTest(m_selfTests.get(), "runInstallSmoke", [&](WindowSelfTests &tests) {
        tests.runInstallSmoke(*this);
        return 0;
    });
}

void HomeWindow::runLaunchSmoke()
{
    runSelfTest(m_selfTests.get(), "runLaunchSmoke", [&](WindowSelfTests &tests) {
        tests.runLaunchSmoke(*this);
        return 0;
    });
}

void HomeWindow::debugCaptureState(bool running, QString subtitle, QString skinPng, double spin)
{
    runSelfTest(m_selfTests.get(), "debugCaptureState", [&](WindowSelfTests &tests) {
        tests.debugCaptureState(*this, running, subtitle, skinPng, spin);
        return 0;
    });
}

int HomeWindow::runMockShots(QString outDir, QString skinPng)
{
    return runSelfTest(m_selfTests.get(), "runMockShots", [&](WindowSelfTests &tests) {
        // The test's own result is returned unchanged. A 1 may also come from runSelfTest, in
        // which case the SELF_TEST warning is in the log.
        return tests.runMockShots(*this, outDir, skinPng);
    });
}

int HomeWindow::runDeleteInstanceTest(QString scenario, QString outDir)
{
    return runSelfTest(m_selfTests.get(), "runDeleteInstanceTest", [&](WindowSelfTests &tests) {
        return tests.runDeleteInstanceTest(*this, scenario, outDir);
    });
}

int HomeWindow::runSecondTour(QString outDir)
{
    return runSelfTest(m_selfTests.get(), "runSecondTour", [&](WindowSelfTests &tests) {
        return tests.runSecondTour(*this, outDir);
    });
}

int HomeWindow::runMockShotsAccount(QString outDir)
{
    return runSelfTest(m_selfTests.get(), "runMockShotsAccount", [&](WindowSelfTests &tests) {
        return tests.runMockShotsAccount(*this, outDir);
    });
}

int HomeWindow::runMockShotsMulti(QString outDir)
{
    return runSelfTest(m_selfTests.get(), "runMockShotsMulti", [&](WindowSelfTests &tests) {
        return tests.runMockShotsMulti(*this, outDir);
    });
}

int HomeWindow::runSyncTest(QString outDir)
{
    return runSelfTest(m_selfTests.get(), "runSyncTest",
                       [&](WindowSelfTests &tests) { return tests.runSyncTest(*this, outDir); });
}
