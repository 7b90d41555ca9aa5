// The window's status channels: the status chip, the busy state, the task bar and the toast.
#include "ui/window/HomeWindow.h"

#include "ui/logic/StatusRules.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/StatusChip.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void clearChip(Pages::StatusChip *chip)
{
    chip->setState(StatusKind::Hidden, QString());
    chip->hide();
}

} // namespace

void HomeWindow::setStatus(const QString &text, int kind)
{
    if (!statusChip)
        return;
    if (statusTextClearsStatus(text)) {
        clearChip(statusChip);
        return;
    }
    if (kind < 0)
        kind = classifyStatusText(text);
    QString shown = text;
    if (const std::optional<QString> exitCode = crashExitCode(text))
        shown = tr("Game crashed · exit %1").arg(*exitCode);
    statusChip->setState(static_cast<StatusKind>(kind), shown);
    statusChip->show();
}

void HomeWindow::setBusy(bool busy, const QString &status)
{
    if (playButton && !launchInProgress)
        updatePlayButton();
    if (signInButton)
        signInButton->setEnabled(!busy);
    for (QAbstractButton *button : std::as_const(navButtons))
        button->setEnabled(!busy);
    if (!status.isEmpty())
        setStatus(status, -1);
}

void HomeWindow::setProgress(bool active, const QString &line, int done, int total)
{
    taskBar->setVisible(active);
    if (active) {
        const ProgressStep step = progressMemory.advance(line, done, total);
        if (!step.consoleLine.isEmpty())
            appendConsoleLine(u"launcher"_s, step.consoleLine);
        if (step.showStatus) {
            setStatus(step.percent < 0 ? line : tr("%1 %2%").arg(step.head).arg(step.percent),
                      int(StatusKind::Working));
        }
    } else {
        progressMemory.reset();
        if (statusChip && statusChip->kind() == int(StatusKind::Working))
            clearChip(statusChip);
    }
    if (!line.isEmpty() && taskLabel) {
        const int room = std::max(width(), 480) - 360;
        taskLabel->setText(taskLabel->fontMetrics().elidedText(line, Qt::ElideRight, room));
        taskLabel->setToolTip(line);
    }
    if (total < 1) {
        taskProgress->setRange(0, 0);
    } else {
        taskProgress->setRange(0, total);
        taskProgress->setValue(done);
    }
}

void HomeWindow::showToast(const QString &text)
{
    if (!toastLabel)
        return;
    toastLabel->setWordWrap(true);
    toastLabel->setText(toastNeedsGenericText(text) ? tr("Something went wrong. Try again.")
                                                    : text);
    placeToast();
    toastLabel->show();
    toastLabel->raise();
    toastTimer.start();
}

void HomeWindow::placeToast()
{
    toastLabel->setFixedWidth(toastWidthFor(width()));
    toastLabel->adjustSize();
    toastLabel->move((width() - toastLabel->width()) / 2,
                     height() - toastLabel->height() - 28);
}
