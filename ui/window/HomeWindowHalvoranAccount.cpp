// The Halvoran account's card, built by its controller for the home page's side column.
#include "ui/window/HomeWindow.h"

#include "ui/window/HalvoranAccountController.h"
#include "ui/window/pages/HalvoranAccountCard.h"

QFrame *HomeWindow::buildHalvoranAccountCard(QWidget *parent)
{
    return m_halvoranAccount->buildCard(parent);
}

