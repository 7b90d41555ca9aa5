/*
 * Turns the updater's signals into the pill, the dialog and toasts, and the user's clicks into
 * calls on the updater. A found build shows the pill or opens the dialog, whose Update button
 * leads to onUpdateChosen(); that either refuses, installs or checks again. Progress and failure
 * then come back as signals and land in the dialog while it is visible. The pill and the dialog's
 * parent should be in place before the updater is handed over, since a forced update shows them
 * from there.
 */
#include "ui/window/UpdateController.h"

#include "core/EnvironmentVariables.h"
#include "net/NetworkAccess.h"
#include "ui/logic/Updater.h"
#include "ui/theme/IconCache.h"
#include "ui/widgets/UpdateDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int forcedDialogDelayMs = 600;

} // namespace

UpdateController::UpdateController(NetworkAccess &network, std::function<bool()> launching,
                                   std::function<bool()> gameRunning, QObject *parent)
    : QObject(parent),
      m_network(network),
      m_launching(std::move(launching)),
      m_gameRunning(std::move(gameRunning))
{
}

QPushButton *UpdateController::buildPill(QWidget *parent)
{
    m_pill = new QPushButton(tr("Update"), parent);
    m_pill->setObjectName(u"halvoranUpdatePill"_s);
    m_pill->setCursor(Qt::PointingHandCursor);
    m_pill->setIcon(makeIcon(u"download"_s, Qt::white, 14));
    m_pill->setIconSize(QSize(14, 14));
    m_pill->setToolTip(tr("A new version of Halvoran is ready"));
    m_pill->hide();
    connect(m_pill, &QPushButton::clicked, this, &UpdateController::showDialog);
    return m_pill;
}

void UpdateController::setUpdater(Updater *handedOver)
{
    // Without an updater nothing is connected and the forcing variable is not read; checkNow()
    // then answers with a toast. Call this once per updater, as each call adds its connections
    // again and every signal would be answered twice.
    m_updater = handedOver;
    if (!m_updater)
        return;
    m_updater->setNetwork(&m_network);
    connect(m_updater, &Updater::updateAvailableChanged, this, &UpdateController::setAvailable);
    connect(m_updater, &Updater::updateFound, this, &UpdateController::showDialog);
    connect(m_updater, &Updater::checkFinished, this, &UpdateController::toastWanted);
    // Progress does not reopen a dialog the user has closed; it is dropped until the dialog is
    // visible. The null check is needed because the dialog is made only when first shown.
    connect(m_updater, &Updater::installProgress, this, [this](const QString &text) {
        if (m_dialog && m_dialog->isVisible())
            showProgress(text);
    });
    // A failure must not go unseen, so with no visible dialog it becomes a toast.
    connect(m_updater, &Updater::installFailed, this, [this](const QString &message) {
        if (m_dialog && m_dialog->isVisible())
            m_dialog->showError(message);
        else
            Q_EMIT toastWanted(message);
    });

    // A test switch: the pill (and on request the dialog) without any feed. The updater itself
    // still knows of no build.
    const QByteArray forced = qgetenv(EnvironmentVariables::forceUpdate);
    // Unset, empty and "0" all mean off. A value of "1" shows the pill alone, and "dialog" opens
    // the dialog as well.
    if (forced.isEmpty() || forced == "0")
        return;
    m_forced = true;
    qInfo("UPDATE_CHECK forced by HALVORAN_FORCE_UPDATE");
    if (m_pill)
        m_pill->show();
    Q_EMIT pillToggled();
    qInfo("UPDATE_PILL %s", "shown");
    if (forced == "dialog")
        QTimer::singleShot(forcedDialogDelayMs, this, &UpdateController::showDialog);
}

void UpdateController::setAvailable(bool on)
{
    if (m_pill)
        m_pill->setVisible(on);
    // Sent on every call, even when the pill's state stays the same or no pill was built, so
    // receivers must bear repeats.
    Q_EMIT pillToggled();
    qInfo("UPDATE_PILL %s", on ? "shown" : "hidden");
}

void UpdateController::checkNow()
{
    if (!m_updater) {
        Q_EMIT toastWanted(tr("Updater isn't available in this build."));
        return;
    }
    // A build already known needs no new check.
    if (m_updater->isUpdateAvailable()) {
        showDialog();
        return;
    }
    // The answer comes later by signal: checkFinished brings a toast and updateFound opens the
    // dialog.
    m_updater->checkNow();
    Q_EMIT toastWanted(tr("Checking for updates\u2026"));
}

void UpdateController::showDialog()
{
    // Made once and then reused. The parent is read only here, so setDialogParent() has no effect
    // on a dialog that already exists.
    if (!m_dialog) {
        m_dialog = new UpdateDialog(m_dialogParent);
        m_dialog->onUpdate = [this] { onUpdateChosen(); };
    }
    // The texts stay as the last state left them: after a failure it still offers "Try again".
    m_dialog->raise();
    m_dialog->show();
    m_dialog->setFocus();
}

// The order of the checks matters: both refusals come before any install, and a real build goes
// before the forced one. The dialog must have been shown once, as most branches use it without a
// null check.
void UpdateController::onUpdateChosen()
{
    if (m_launching()) {
        // The restart would cut the start short; once the game runs, the refusal below applies.
        Q_EMIT toastWanted(tr("A game is still starting. Update once it has closed."));
        return;
    }
    if (m_gameRunning()) {
        // The installer replaces the running launcher's files and restarts it.
        m_dialog->progressArea->hide();
        // The buttons come back in place of any progress, so the user can close the game and click
        // Update again in the same dialog.
        m_dialog->buttonRow->show();
        m_dialog->detailLabel->setText(
            tr("The update restarts Halvoran. Close the game, then click Update."));
        m_dialog->titleLabel->setText(tr("Close Minecraft first"));
        m_dialog->updateButton->setText(tr("Update"));
        return;
    }
    if (m_updater && m_updater->isUpdateAvailable()) {
        // Shown before install(), so that progress or a failure signalled straight away replaces
        // this text and not the other way round.
        showProgress(tr("Starting update\u2026"));
        m_updater->install();
        return;
    }
    // Reached only when no real build is known. The dialog shows its progress state and stays
    // there, as nothing is being installed.
    if (m_forced) {
        qInfo("UPDATE_CHECK forced: Update clicked (nothing to install)");
        showProgress(tr("Downloading update\u2026"));
        return;
    }
    if (m_updater) {
        // With no build to install, the click becomes a new check. The dialog goes away and
        // updateFound brings it back if there is one.
        m_updater->checkNow();
        m_dialog->hide();
    }
}

void UpdateController::showProgress(const QString &text)
{
    m_dialog->progressLabel->setText(text);
    // With the buttons hidden, Update cannot be clicked a second time during an install.
    m_dialog->buttonRow->hide();
    m_dialog->progressArea->show();
}
