// The Discord link, as the window's accounts page and side column reach it.
#include "ui/window/HomeWindow.h"

#include "ui/window/DiscordController.h"

DiscordView HomeWindow::discordView() const
{
    return m_discord->view();
}

void HomeWindow::resetDiscordState()
{
    m_discord->resetStatus();
}

void HomeWindow::onDiscordClicked()
{
    m_discord->onButtonClicked();
}

void HomeWindow::startDiscordLink()
{
    m_discord->startLink();
}

