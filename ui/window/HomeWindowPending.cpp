// Stand-ins for window features that are not in this build yet. Actions the player can start
// say so in a toast; refreshes with nothing to show do nothing.
#include "ui/window/HomeWindow.h"

using namespace Qt::StringLiterals;

namespace {

QString notAvailable(const QString &feature)
{
    return HomeWindow::tr("%1 isn't available in this build yet.").arg(feature);
}

} // namespace

// --- Web account ---

QFrame *HomeWindow::buildHalvoranAccountCard(QWidget *)
{
    return nullptr;
}

void HomeWindow::applyWalletSnapshot(const HalvoranWallet::Snapshot &)
{
}

void HomeWindow::refreshHalvoranAccountCard()
{
}

void HomeWindow::startWebSignIn(const QString &, const QString &)
{
    showToast(notAvailable(tr("The web account")));
}

void HomeWindow::loadWalletAvatar(const QString &, const QString &)
{
}

void HomeWindow::showHalvoranSheet(bool)
{
    showToast(notAvailable(tr("The web account")));
}
