// The window's status channels (StatusController) and the busy state that locks its buttons.
#include "ui/window/HomeWindow.h"

#include "ui/window/TopBar.h"

#include <QAbstractButton>
#include <QPushButton>

void HomeWindow::setStatus(const QString &text)
{
    m_status->setStatus(text);
}

void HomeWindow::setStatus(const QString &text, StatusKind kind)
{
    m_status->setStatus(text, kind);
}

void HomeWindow::setBusy(bool busy, const QString &status)
{
    if (m_homePage && !m_play->isLaunching())
        m_play->updatePlayButton();
    if (m_topBar)
        m_topBar->signInButton()->setEnabled(!busy);
    for (QAbstractButton *button : navButtons())
        button->setEnabled(!busy);
    if (!status.isEmpty())
        setStatus(status);
}

void HomeWindow::setProgress(bool active, const QString &line, int done, int total)
{
    m_status->setProgress(active, line, done, total);
}

void HomeWindow::showToast(const QString &text)
{
    m_status->showToast(text);
}
