// The command-line self-tests of the main window. The window's game and account services are
// not in this build yet, so every test reports that it cannot run and fails.
#include "ui/window/HomeWindow.h"

#include <QCoreApplication>

namespace {

void reportUnavailable(const char *tag)
{
    qInfo("%s FAIL this test mode is not available in this build yet", tag);
}

void quitWith(int exitCode)
{
    QCoreApplication::exit(exitCode);
}

} // namespace

void HomeWindow::runSmoke(bool quitWhenDone)
{
    Q_EMIT smokeFinished(false, tr("the resolve smoke test is not available in this build yet"));
    if (quitWhenDone)
        quitWith(2);
}

void HomeWindow::runInstallSmoke()
{
    reportUnavailable("INSTALL_SMOKE");
    quitWith(5);
}

void HomeWindow::runLaunchSmoke()
{
    reportUnavailable("LAUNCH_SMOKE");
    quitWith(6);
}

int HomeWindow::runMockShots(QString, QString)
{
    reportUnavailable("MOCK_SHOTS");
    return 7;
}

int HomeWindow::runDeleteInstanceTest(QString, QString)
{
    reportUnavailable("DELETE_TEST");
    return 1;
}

int HomeWindow::runMockShots314(QString)
{
    reportUnavailable("MOCK_SHOTS");
    return 7;
}

int HomeWindow::runMockShotsAccount(QString)
{
    reportUnavailable("MOCK_SHOTS");
    return 7;
}

int HomeWindow::runMockShotsMulti(QString)
{
    reportUnavailable("MOCK_SHOTS");
    return 7;
}

int HomeWindow::runSyncTest(QString)
{
    reportUnavailable("SYNC_TEST");
    return 1;
}

void HomeWindow::debugCaptureState(bool, QString, QString, double)
{
}
