// The update pill, the update dialog and the check-for-updates action, driven by the updater.
#include "core/EnvironmentVariables.h"
#include "ui/window/HomeWindow.h"

#include "ui/logic/Updater.h"
#include "ui/widgets/UpdateDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int forcedDialogDelayMs = 600;

void showProgressState(Pages::UpdateDialog *dialog, const QString &text)
{
    dialog->progressLabel->setText(text);
    dialog->buttonRow->hide();
    dialog->progressArea->show();
}

} // namespace

void HomeWindow::setUpdater(Updater *handedOver)
{
    updater = handedOver;
    if (!updater)
        return;
    updater->setNetwork(&network);
    connect(updater, &Updater::updateAvailableChanged, this, &HomeWindow::setUpdateAvailable);
    connect(updater, &Updater::updateFound, this, &HomeWindow::showUpdateDialog);
    connect(updater, &Updater::upToDateConfirmed, this, &HomeWindow::refreshSideColumn);
    connect(updater, &Updater::checkFinished, this,
            [this](const QString &message) { showToast(message); });
    connect(updater, &Updater::installProgress, this, [this](const QString &text) {
        if (updateDialog && updateDialog->isVisible())
            showProgressState(updateDialog, text);
    });
    connect(updater, &Updater::installFailed, this, [this](const QString &message) {
        if (updateDialog && updateDialog->isVisible())
            updateDialog->showError(message);
        else
            showToast(message);
    });
    refreshSideColumn();

    // A test switch: the pill (and on request the dialog) without any feed. The updater itself
    // still knows of no build.
    const QByteArray forced = qgetenv(EnvironmentVariables::forceUpdate);
    if (forced.isEmpty() || forced == "0")
        return;
    forcedUpdate = true;
    qInfo("UPDATE_CHECK forced by HALVORAN_FORCE_UPDATE");
    if (updatePill)
        updatePill->show();
    refreshSideColumn();
    qInfo("UPDATE_PILL %s", "shown");
    if (forced == "dialog")
        QTimer::singleShot(forcedDialogDelayMs, this, &HomeWindow::showUpdateDialog);
}

void HomeWindow::setUpdateAvailable(bool on)
{
    if (updatePill)
        updatePill->setVisible(on);
    refreshSideColumn();
    qInfo("UPDATE_PILL %s", on ? "shown" : "hidden");
}

void HomeWindow::onCheckUpdates()
{
    if (!updater) {
        showToast(tr("Updater isn't available in this build."));
        return;
    }
    if (updater->isUpdateAvailable()) {
        showUpdateDialog();
        return;
    }
    updater->checkNow();
    showToast(tr("Checking for updates\u2026"));
}

void HomeWindow::showUpdateDialog()
{
    if (!updateDialog) {
        updateDialog = new Pages::UpdateDialog(centralWidget());
        updateDialog->onUpdate = [this] { onUpdateChosen(); };
    }
    // The texts stay as the last state left them: after a failure it still offers "Try again".
    updateDialog->setGeometry(updateDialog->parentWidget()->rect());
    updateDialog->raise();
    updateDialog->show();
    updateDialog->setFocus();
}

void HomeWindow::onUpdateChosen()
{
    if (playController->isLaunching()) {
        // The restart would cut the start short; once the game runs, the refusal below applies.
        showToast(tr("A game is still starting. Update once it has closed."));
        return;
    }
    if (anyGameRunning()) {
        // The installer replaces the running launcher's files and restarts it.
        updateDialog->progressArea->hide();
        updateDialog->buttonRow->show();
        updateDialog->detailLabel->setText(
            tr("The update restarts Halvoran. Close the game, then click Update."));
        updateDialog->titleLabel->setText(tr("Close Minecraft first"));
        updateDialog->updateButton->setText(tr("Update"));
        return;
    }
    if (updater && updater->isUpdateAvailable()) {
        showProgressState(updateDialog, tr("Starting update\u2026"));
        updater->install();
        return;
    }
    if (forcedUpdate) {
        qInfo("UPDATE_CHECK forced: Update clicked (nothing to install)");
        showProgressState(updateDialog, tr("Downloading update\u2026"));
        return;
    }
    if (updater) {
        updater->checkNow();
        updateDialog->hide();
    }
}
