// The window's side of the play flow and the game runs: the Play press, the close that waits for
// the games, and what the two controllers ask of the window.
#include "ui/window/HomeWindow.h"

#include "content/ContentServices.h"
#include "ui/window/GameClosedDialog.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/InstancePage.h"
#include "ui/window/pages/SettingsPage.h"

#include <QCloseEvent>
#include <QStackedWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

void HomeWindow::onPlay()
{
    m_play->onPlay();
}

void HomeWindow::closeEvent(QCloseEvent *event)
{
    if (!m_games->confirmWindowClose(this)) {
        event->ignore();
        return;
    }
    if (m_content && !m_content->trash.isEmpty()) {
        m_closeAfterTrashMoves = true;
        m_status->setStatus(
            tr("Closing once %1 is in the trash…").arg(m_content->trash.fileNames().join(u", "_s)),
            StatusKind::Working);
        event->ignore();
        return;
    }
    savePendingChanges();
    event->accept();
}

void HomeWindow::savePendingChanges()
{
    // A change still waiting for its pause would be lost with the process.
    if (m_settingsPage)
        m_settingsPage->savePendingChanges();
}

void HomeWindow::connectPlay()
{
    m_play->setButton(playButton());
    connect(m_play.get(), &PlayController::runStateChanged, this, &HomeWindow::syncRailSelection);
    connect(m_play.get(), &PlayController::sessionRefreshed, this, &HomeWindow::refreshAccountUi);
    connect(m_play.get(), &PlayController::instanceCopied, this, [this](const QString &id) {
        rebuildRailInstances();
        selectInstance(id, false);
    });

    connect(m_games.get(), &GamesController::launchRecorded, this,
            &HomeWindow::noteInstanceLaunched);
    connect(m_games.get(), &GamesController::runEnded, this, [this] {
        // The instance page shows the runs of its instance; a hidden one is rebuilt when shown.
        if (m_pageTable->isShowing(PageKey::instance))
            QTimer::singleShot(0, this, [this] { rebuildInstancePage(); });
    });
    connect(m_games.get(), &GamesController::closedDialogWanted, this,
            [this](const GameClosedReport &report) { showGameClosedDialog(this, report); });
    // After the exit handler that asks: the close takes the games and their controller along.
    connect(m_games.get(), &GamesController::closeWindowWanted, this, &QWidget::close,
            Qt::QueuedConnection);
}
