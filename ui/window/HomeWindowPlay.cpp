// The window's side of the play flow and the game runs: the Play press, the close that waits for
// the games, and what the two controllers ask of the window.
#include "ui/window/HomeWindow.h"

#include "ui/window/GameClosedDialog.h"
#include "ui/window/pages/InstancePage.h"
#include "ui/window/pages/SettingsPage.h"

#include <QCloseEvent>
#include <QStackedWidget>
#include <QTimer>

void HomeWindow::onPlay()
{
    playController->onPlay();
}

void HomeWindow::closeEvent(QCloseEvent *event)
{
    if (!gamesController->confirmWindowClose(this)) {
        event->ignore();
        return;
    }
    // A change still waiting for its pause would be lost with the window.
    if (settingsPageWidget)
        settingsPageWidget->savePendingChanges();
    event->accept();
}

void HomeWindow::connectPlay()
{
    playController->setButton(playButton());
    connect(playController, &PlayController::busyWanted, this, &HomeWindow::setBusy);
    connect(playController, &PlayController::runStateChanged, this, &HomeWindow::syncRailSelection);
    connect(playController, &PlayController::sessionRefreshed, this, &HomeWindow::refreshAccountUi);
    connect(playController, &PlayController::instanceCopied, this, [this](const QString &id) {
        rebuildRailInstances();
        selectInstance(id, false);
    });

    connect(gamesController, &GamesController::busyWanted, this, &HomeWindow::setBusy);
    connect(gamesController, &GamesController::launchRecorded, this,
            &HomeWindow::noteInstanceLaunched);
    connect(gamesController, &GamesController::runEnded, this, [this] {
        // The instance page shows the runs of its instance; a hidden one is rebuilt when shown.
        if (pageTable->isShowing(PageKey::instance))
            QTimer::singleShot(0, this, [this] { rebuildInstancePage(); });
    });
    connect(gamesController, &GamesController::closedDialogWanted, this,
            [this](const GameClosedReport &report) { showGameClosedDialog(this, report); });
    // After the exit handler that asks: the close takes the games and their controller along.
    connect(gamesController, &GamesController::closeWindowWanted, this, &QWidget::close,
            Qt::QueuedConnection);
}
