// The play flow and the game runs, as the pages and the self-tests call them on the window.
#include "ui/window/HomeWindow.h"

#include "ui/window/pages/SettingsPage.h"

#include <QCloseEvent>

void HomeWindow::onPlay()
{
    m_play->onPlay();
}

void HomeWindow::beginLaunch()
{
    m_play->beginLaunch();
}

void HomeWindow::copyPendingThen(std::function<void()> next,
                                 std::function<void(const QString &error)> failed)
{
    m_play->copyPendingThen(std::move(next), std::move(failed));
}

void HomeWindow::launchSelected()
{
    m_play->launchSelected();
}

void HomeWindow::preparePlay(PlayPreparation::Done done)
{
    m_play->preparePlay(std::move(done));
}

QString HomeWindow::syncedModsRootFor() const
{
    return m_play->syncedModsRootFor();
}

void HomeWindow::startGame(bool ok, const PlayPreparation::Result &prepared, const QString &error)
{
    m_play->startGame(ok, prepared, error);
}

void HomeWindow::finishLaunch(bool ok, const QString &message)
{
    m_play->finishLaunch(ok, message);
}

void HomeWindow::updatePlayButton()
{
    m_play->updatePlayButton();
}

QString HomeWindow::playSubtitle() const
{
    return m_play->playSubtitle();
}

bool HomeWindow::anyGameRunning() const
{
    return m_games->anyAlive();
}

int HomeWindow::runningCountFor(const QString &instanceId) const
{
    return m_games->aliveCountFor(instanceId);
}

bool HomeWindow::isInstanceRunning(const QString &instanceId) const
{
    return m_play->isInstanceRunning(instanceId);
}

void HomeWindow::closeEvent(QCloseEvent *event)
{
    if (!m_games->confirmWindowClose()) {
        event->ignore();
        return;
    }
    // A change still waiting for its pause would be lost with the window.
    if (m_settingsPage)
        m_settingsPage->savePendingChanges();
    event->accept();
}

void HomeWindow::stopGame(int number)
{
    m_games->stop(number);
}

void HomeWindow::stopInstanceGames(const QString &instanceId)
{
    m_games->stopInstance(instanceId);
}

void HomeWindow::appendGameLine(RunningGame *run, const QString &source, const QString &line)
{
    m_games->appendLine(run, source, line);
}

void HomeWindow::onGameExited(RunningGame *run, int exitCode)
{
    m_games->onExited(run, exitCode);
}

void HomeWindow::showGameClosedDialog(RunningGame *run, int exitCode)
{
    m_games->showClosedDialog(run, exitCode);
}

QStringList HomeWindow::runningGameSecrets() const
{
    return m_games->secrets();
}
