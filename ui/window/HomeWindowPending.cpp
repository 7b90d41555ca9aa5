// Stand-ins for window features that are not in this build yet. Actions the player can start
// say so in a toast; refreshes with nothing to show do nothing.
#include "ui/window/HomeWindow.h"

#include "core/Instances.h"
#include "ui/widgets/ClickRow.h"
#include "ui/widgets/InstancePopup.h"
#include "ui/window/PlaceholderPage.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QString notAvailable(const QString &feature)
{
    return HomeWindow::tr("%1 isn't available in this build yet.").arg(feature);
}

} // namespace

// --- Play flow ---

void HomeWindow::onPlay()
{
    showToast(notAvailable(tr("Playing")));
}

void HomeWindow::beginLaunch()
{
    showToast(notAvailable(tr("Playing")));
}

void HomeWindow::copyPendingThen(std::function<void()>,
                                 std::function<void(const QString &error)> failed)
{
    const QString message = notAvailable(tr("Copying from your old launcher"));
    showToast(message);
    if (failed)
        failed(message);
}

void HomeWindow::launchSelected()
{
    showToast(notAvailable(tr("Playing")));
}

void HomeWindow::preparePlay(std::function<void(bool, const QString &)> done)
{
    done(false, notAvailable(tr("Preparing a game")));
}

QString HomeWindow::syncedModsRootFor() const
{
    return {};
}

void HomeWindow::startGame(bool, const QString &)
{
    showToast(notAvailable(tr("Playing")));
}

void HomeWindow::finishLaunch(bool, const QString &)
{
}

// --- Running games ---

bool HomeWindow::anyGameRunning() const
{
    return false;
}

int HomeWindow::runningCountFor(const QString &) const
{
    return 0;
}

bool HomeWindow::isInstanceRunning(const QString &) const
{
    return false;
}

void HomeWindow::stopGame(int)
{
}

void HomeWindow::stopInstanceGames(const QString &)
{
}

void HomeWindow::appendGameLine(RunningGame *, const QString &, const QString &)
{
}

void HomeWindow::onGameExited(RunningGame *, int)
{
}

void HomeWindow::updatePlayButton()
{
}

void HomeWindow::showGameClosedDialog(RunningGame *, int)
{
}

QStringList HomeWindow::runningGameSecrets() const
{
    return {};
}

// --- Instance selection and switcher ---

void HomeWindow::selectInstance(const QString &id, bool)
{
    if (!Instances::find(id, &current))
        Instances::find(Instances::mainId(), &current);
    syncRailSelection();
}

QString HomeWindow::playSubtitle() const
{
    return {};
}

void HomeWindow::updateGreeting()
{
}

QList<Pages::InstanceEntry> HomeWindow::instanceEntries() const
{
    return {};
}

void HomeWindow::showInstanceSwitcher()
{
    showToast(notAvailable(tr("Switching instances")));
}

// --- Instance maintenance ---

void HomeWindow::onOpenDataFolder()
{
    showToast(notAvailable(tr("Opening folders")));
}

void HomeWindow::onOpenInstanceFolder()
{
    showToast(notAvailable(tr("Opening folders")));
}

void HomeWindow::onOpenModsFolder()
{
    showToast(notAvailable(tr("Opening folders")));
}

void HomeWindow::onReinstallGame()
{
    showToast(notAvailable(tr("Reinstalling")));
}

void HomeWindow::onClearInstance()
{
    showToast(notAvailable(tr("Resetting an instance")));
}

void HomeWindow::onDeleteInstance()
{
    showToast(notAvailable(tr("Deleting an instance")));
}

void HomeWindow::refreshDeleteInstanceUi()
{
}

// --- Accounts ---

void HomeWindow::onSignIn()
{
    showToast(notAvailable(tr("Signing in")));
}

void HomeWindow::refreshAccountUi()
{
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
    updater = handedOver;
    refreshSideColumn();
}
