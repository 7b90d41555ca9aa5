// The Halvoran account's card and sheet, as the window's callers name them.
#include "ui/window/HomeWindow.h"

#include "ui/window/HalvoranAccountController.h"
#include "ui/window/pages/HalvoranAccountCard.h"

QFrame *HomeWindow::buildHalvoranAccountCard(QWidget *parent)
{
    return m_halvoranAccount->buildCard(parent);
}

void HomeWindow::onWalletSignedIn(bool signedIn)
{
    m_halvoranAccount->onSignedIn(signedIn);
}

void HomeWindow::applyWalletSnapshot(const HalvoranWallet::Snapshot &snapshot)
{
    m_halvoranAccount->applyWalletSnapshot(snapshot);
}

void HomeWindow::refreshHalvoranAccountCard()
{
    m_halvoranAccount->refreshCard();
}

void HomeWindow::loadWalletAvatar(const QString &name, const QString &url)
{
    m_halvoranAccount->loadAvatar(name, url);
}

void HomeWindow::startWebSignIn(const QString &provider, const QString &email)
{
    m_halvoranAccount->startSignIn(provider, email);
}

void HomeWindow::showHalvoranSheet(bool signUp)
{
    m_halvoranAccount->showSheet(signUp);
}
