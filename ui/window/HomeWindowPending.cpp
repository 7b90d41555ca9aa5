// Stand-ins for window features that are not in this build yet. Actions the player can start
// say so in a toast; refreshes with nothing to show do nothing.
#include "ui/window/HomeWindow.h"

#include "ui/widgets/ClickRow.h"
#include "ui/window/PlaceholderPage.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Gives the account, Discord, web account and updater members of the window bodies that mostly do
// nothing or show a toast, whose text in most cases comes from notAvailable. Two do more:
// refreshAccountUi swaps the account row and the sign-in button, and setUpdater stores the updater
// and refreshes the side column.
QString notAvailable(const QString &feature)
{
    // A free function has no tr() of its own, so this borrows the window's, which also keeps the
    // text in the window's translation context. "Discord" gives "Discord isn't available in this
    // build yet."
    return HomeWindow::tr("%1 isn't available in this build yet.").arg(feature);
}

} // namespace

// --- Accounts ---

void HomeWindow::onSignIn()
{
    showToast(notAvailable(tr("Signing in")));
}

void HomeWindow::refreshAccountUi()
{
    // Both fields are needed: an account with a uuid but an empty name counts as signed out. The
    // two widgets are set to opposite states.
    const bool signedIn = !account.uuid.isEmpty() && !account.name.isEmpty();
    accountRow->setVisible(signedIn);
    signInButton->setVisible(!signedIn);
}

void HomeWindow::loadAccountSkin(bool)
{
}

void HomeWindow::applySkinImage(const QImage &, bool)
{
}

void HomeWindow::applyDefaultSkin()
{
}

QPixmap HomeWindow::faceIcon(const Account &, int) const
{
    // This is a null pixmap, so isNull() is true for every account and size.
    return {};
}

void HomeWindow::reloadAccounts()
{
}

void HomeWindow::fetchFaces()
{
}

void HomeWindow::switchAccount(const QString &)
{
}

void HomeWindow::removeAccount(const QString &)
{
}

void HomeWindow::showAccountSwitcher()
{
    showToast(notAvailable(tr("Switching accounts")));
}

QWidget *HomeWindow::buildAccountsPage()
{
    return makePlaceholderPage(tr("Accounts & skin"), this);
}

void HomeWindow::rebuildAccountsPage()
{
}

// --- Discord ---

void HomeWindow::onDiscordClicked()
{
    showToast(notAvailable(tr("Discord")));
}

void HomeWindow::startDiscordLink()
{
    showToast(notAvailable(tr("Discord")));
}

void HomeWindow::showDiscordPopup()
{
}

void HomeWindow::updateDiscordUi()
{
}

// --- Web account ---

QFrame *HomeWindow::buildHalvoranAccountCard(QWidget *)
{
    // The result is null, so a caller has to check it before using it as a widget.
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

// --- Update ---

void HomeWindow::onCheckUpdates()
{
    showToast(tr("Updater isn't available in this build."));
}

void HomeWindow::showUpdateDialog()
{
    showToast(tr("Updater isn't available in this build."));
}

void HomeWindow::setUpdateAvailable(bool)
{
}

void HomeWindow::setUpdater(Updater *handedOver)
{
    // Stored before the refresh, because the side column asks the window for the updater to work
    // out its update state.
    updater = handedOver;
    refreshSideColumn();
}
