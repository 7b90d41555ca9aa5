// The update slots, as start-up and the self-tests call them; UpdateController does the work.
#include "ui/window/HomeWindow.h"

#include "ui/logic/Updater.h"
#include "ui/window/UpdateController.h"

void HomeWindow::setUpdater(Updater *updater)
{
    m_updates->setUpdater(updater);
    // The side column tells what the updater knows, once a check has found it.
    if (updater)
        connect(updater, &Updater::upToDateConfirmed, this, &HomeWindow::refreshSideColumn);
    refreshSideColumn();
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

Updater *HomeWindow::updater() const
{
    return m_updates->updater();
}
