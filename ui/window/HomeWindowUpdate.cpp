// The update slots, as start-up and the self-tests call them; UpdateController does the work.
#include "ui/window/HomeWindow.h"

#include "ui/window/UpdateController.h"

void HomeWindow::setUpdater(Updater *updater)
{
    m_updates->setUpdater(updater);
}

void HomeWindow::setUpdateAvailable(bool on)
{
    m_updates->setAvailable(on);
}

void HomeWindow::onCheckUpdates()
{
    m_updates->checkNow();
}

void HomeWindow::showUpdateDialog()
{
    m_updates->showDialog();
}

void HomeWindow::onUpdateChosen()
{
    m_updates->onUpdateChosen();
}

Updater *HomeWindow::updater() const
{
    return m_updates->updater();
}
