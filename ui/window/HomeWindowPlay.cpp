// The window's side of the play flow and the game runs: the Play press, the close that waits for
// the games, and what the two controllers ask of the window.
#include "ui/window/HomeWindow.h"

#include "content/ContentServices.h"
#include "ui/window/GameClosedDialog.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/InstancePage.h"
#include "ui/window/pages/SettingsPage.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// How long a stopped move to the trash may take to tell its end before the close goes ahead.
constexpr int stuckTrashMoveMs = 5000;
// How long the words of a stopped move show before the window goes.
constexpr int closeAfterWordsMs = 2000;

} // namespace

void HomeWindow::onPlay()
{
    m_play->onPlay();
}

void HomeWindow::closeEvent(QCloseEvent *event)
{
    if (!m_games->confirmWindowClose(this)) {
        // The player keeps playing: a close that waited for trash moves is off as well, its
        // timers with it. Games that close for the window close it themselves.
        if (!m_games->isClosingWindow() && m_trashMovesClose.armed) {
            m_trashMovesClose = {};
            m_status->dropClosingStatus();
        }
        event->ignore();
        return;
    }
    if (m_content && !m_content->trash.isEmpty() && !m_trashMovesClose.leaveBehind) {
        event->ignore();
        closeDuringTrashMoves();
        return;
    }
    savePendingChanges();
    event->accept();
}

void HomeWindow::closeDuringTrashMoves()
{
    const QString names = m_content->trash.fileNames().join(u", "_s);
    TrashMovesClose &wait = m_trashMovesClose;
    if (!wait.armed) {
        wait.armed = true;
        wait.filesMoving = m_content->trash.atWork().keys();
        m_status->setClosingStatus(tr("Closing once %1 is in the trash…"), names,
                                   tr("Closing soon…"));
        m_status->showToast(tr("Close again to stop removing %1.").arg(names));
        return;
    }
    if (wait.stopped)
        return;
    wait.stopped = true;
    m_content->trash.stopAll();
    m_status->setClosingStatus(tr("Stopping the removal of %1…"), names, tr("Stopping removal…"));
    // A copy stopped ends within a moment; one stuck on a stalled disk never tells. Its file is
    // still whole where it was (a copy is placed only when whole, and no longer once stopped),
    // and what it copied so far has a part-file name that the next start removes.
    QTimer::singleShot(stuckTrashMoveMs, wait.timers.get(), [this] {
        if (m_content->trash.isEmpty())
            return;
        QStringList stays;
        for (const auto &[path, gameDir] : m_content->trash.atWork().asKeyValueRange())
            stays.append(tr("%1 stays in %2.")
                             .arg(QFileInfo(path).fileName(),
                                  QDir::toNativeSeparators(
                                      QDir(gameDir).relativeFilePath(QFileInfo(path).path()))));
        m_status->showToast(stays.join(u' '));
        m_trashMovesClose.leaveBehind = true;
        closeOnceTold();
    });
}

void HomeWindow::closeOnceTold()
{
    QTimer::singleShot(closeAfterWordsMs, m_trashMovesClose.timers.get(), [this] { close(); });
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
