// The command-line self-tests of the main window that are not in this build yet: each reports
// that it cannot run and fails.
#include "ui/window/HomeWindow.h"

namespace {

void reportUnavailable(const char *tag)
{
    qInfo("%s FAIL this test mode is not available in this build yet", tag);
}

} // namespace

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
