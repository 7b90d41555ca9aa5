// The play flow and the game runs, as the pages and the self-tests call them on the window.
#include "ui/window/HomeWindow.h"

#include "ui/window/pages/SettingsPage.h"

#include <QCloseEvent>

void HomeWindow::onPlay()
{
    playController->onPlay();
}

void HomeWindow::beginLaunch()
{
    playController->beginLaunch();
}

void HomeWindow::copyPendingThen(std::function<void()> next,
                                 std::function<void(const QString &error)> failed)
{
    playController->copyPendingThen(std::move(next), std::move(failed));
}

void HomeWindow::launchSelected()
{
    playController->launchSelected();
}

void HomeWindow::preparePlay(PlayPreparation::Done done)
{
    playController->preparePlay(std::move(done));
}

QString HomeWindow::syncedModsRootFor() const
{
    return playController->syncedModsRootFor();
}

void HomeWindow::startGame(bool ok, const PlayPreparation::Result &prepared, const QString &error)
{
    playController->startGame(ok, prepared, error);
}

void HomeWindow::finishLaunch(bool ok, const QString &message)
{
    playController->finishLaunch(ok, message);
}

void HomeWindow::updatePlayButton()
{
    playController->updatePlayButton();
}

QString HomeWindow::playSubtitle() const
{
    return playController->playSubtitle();
}

bool HomeWindow::anyGameRunning() const
{
    return gamesController->anyAlive();
}

int HomeWindow::runningCountFor(const QString &instanceId) const
{
    return gamesController->aliveCountFor(instanceId);
}

bool HomeWindow::isInstanceRunning(const QString &instanceId) const
{
    return playController->isInstanceRunning(instanceId);
}

void HomeWindow::closeEvent(QCloseEvent *event)
{
    if (!gamesController->confirmWindowClose()) {
        event->ignore();
        return;
    }
    // A change still waiting for its pause would be lost with the window.
    if (settingsPageWidget)
        settingsPageWidget->savePendingChanges();
    event->accept();
}

void HomeWindow::stopGame(int number)
{
    gamesController->stop(number);
}

void HomeWindow::stopInstanceGames(const QString &instanceId)
{
    gamesController->stopInstance(instanceId);
}

void HomeWindow::appendGameLine(RunningGame *run, const QString &source, const QString &line)
{
    gamesController->appendLine(run, source, line);
}

void HomeWindow::onGameExited(RunningGame *run, int exitCode)
{
    gamesController->onExited(run, exitCode);
}

void HomeWindow::showGameClosedDialog(RunningGame *run, int exitCode)
{
    gamesController->showClosedDialog(run, exitCode);
}

QStringList HomeWindow::runningGameSecrets() const
{
    return gamesController->secrets();
}
