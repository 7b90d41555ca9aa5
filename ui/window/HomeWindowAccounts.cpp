// Sign-in, the current account everywhere it shows, its skin, and the account list with
// switching and removal.
#include "ui/window/HomeWindow.h"

#include "core/Accounts.h"
#include "core/Settings.h"
#include "ui/logic/AccountSelection.h"
#include "ui/theme/PngFile.h"
#include "ui/widgets/AccountPopup.h"
#include "ui/widgets/ClickRow.h"
#include "ui/widgets/DiscordButton.h"
#include "ui/widgets/Faces.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/SkinView.h"
#include "ui/widgets/StatusChip.h"
#include "ui/window/ChoiceDialog.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString defaultSkinPath = u":/halvoran/steve.png"_s;

} // namespace

void HomeWindow::onSignIn()
{
    setBusy(true, tr("Waiting for Microsoft sign-in…"));
    appendConsoleLine(u"launcher"_s, u"Waiting for Microsoft sign-in in your browser"_s);
    microsoftAuth.signIn([this, alive = QPointer<HomeWindow>(this)](
                             bool ok, const Account &signedIn, const QString &error) {
        if (alive)
            finishSignIn(ok, signedIn, error);
    });
}

void HomeWindow::finishSignIn(bool ok, const Account &signedIn, const QString &error)
{
    setBusy(false, QString());
    if (!ok) {
        // The player is waiting for this sign-in: say why it ended, not only in the chip.
        const QString text = error.isEmpty() ? tr("Sign-in cancelled") : error;
        setStatus(text, int(StatusKind::Error));
        showToast(text);
        return;
    }
    Settings::setActiveAccount(signedIn.uuid);
    account = signedIn;
    reloadAccounts();
    const bool stored = containsAccount(accounts, signedIn.uuid);
    const AccountSelection selection =
        withSignedInAccount({accounts, account}, signedIn);
    accounts = selection.accounts;
    account = selection.current;

    refreshAccountUi();
    loadAccountSkin(true);
    fetchFaces();
    resetDiscordState();
    discordLink.refreshStatus(account);
    if (stored) {
        setStatus(tr("Signed in as %1").arg(signedIn.name), int(StatusKind::Done));
        appendConsoleLine(u"launcher"_s, u"Signed in as %1"_s.arg(signedIn.name));
    } else {
        const QString text =
            tr("Signed in as %1, but the account couldn't be saved for next time")
                .arg(signedIn.name);
        setStatus(text, int(StatusKind::Error));
        showToast(text);
        appendConsoleLine(u"launcher"_s,
                          u"Signed in as %1; the account list could not be saved"_s.arg(
                              signedIn.name));
    }
    showPage(u"accounts"_s);
}

void HomeWindow::refreshAccountUi()
{
    refreshSideColumn();
    const bool signedIn = isSignedIn(account);
    accountRow->setVisible(signedIn);
    signInButton->setVisible(!signedIn);
    if (signedIn) {
        accountNameLabel->setText(account.name);
        accountRow->setToolTip(account.name); // the name may be cut short in a crowded bar
        if (accountAvatarLabel)
            accountAvatarLabel->setPixmap(faceIcon(account, 26));
        if (playButton && !launchInProgress) {
            playButton->subtitle = playSubtitle();
            playButton->update();
        }
    } else if (playButton) {
        playButton->subtitle = tr("Sign in to play");
        playButton->update();
    }
    refreshAccountsHero();
    if (discordButton)
        discordButton->setToolTip(discordButtonToolTip(discordView()));
    updateGreeting();
    rebuildAccountsPage();
}

void HomeWindow::refreshAccountsHero()
{
    const bool signedIn = isSignedIn(account);
    if (accountHeroTitle)
        accountHeroTitle->setText(signedIn ? account.name : tr("Steve"));
    if (accountHeroSub)
        accountHeroSub->setText(signedIn ? tr("Microsoft account") : tr("Not signed in"));
    if (accountModelBadge) {
        if (signedIn)
            accountModelBadge->setText(skinSlim.value(account.uuid) ? tr("Slim") : tr("Classic"));
        accountModelBadge->setVisible(signedIn);
    }
}

void HomeWindow::loadAccountSkin(bool fetch)
{
    if (!isSignedIn(account))
        return;
    QImage skin;
    bool slim = false;
    if (SkinService::cached(account.uuid, &skin, &slim))
        applySkinImage(skin, slim);
    else if (skinImages.contains(account.uuid))
        applySkinImage(skinImages.value(account.uuid), skinSlim.value(account.uuid));
    else
        applyDefaultSkin(); // never the previous player's skin on this player
    if (!fetch)
        return;
    const QString uuid = account.uuid;
    skinService.fetchForAccount(
        uuid, account.hasValidMinecraftToken() ? account.accessToken : QString(),
        [this, uuid, alive = QPointer<HomeWindow>(this)](bool ok, const QImage &image,
                                                         bool isSlim) {
            // A reply for an account that is no longer current must not reach the views.
            if (alive && ok && account.uuid == uuid)
                applySkinImage(image, isSlim);
        });
}

void HomeWindow::applySkinImage(const QImage &skin, bool slim)
{
    if (skin.isNull())
        return;
    showSkin(skin, slim);
    if (!isSignedIn(account)) {
        if (accountAvatarLabel)
            accountAvatarLabel->setPixmap(renderFaceAvatar(skin, 26));
        return;
    }
    skinImages.insert(account.uuid, skin);
    skinSlim.insert(account.uuid, slim);
    if (accountAvatarLabel)
        accountAvatarLabel->setPixmap(faceIcon(account, 26));
    if (accountModelBadge)
        accountModelBadge->setText(slim ? tr("Slim") : tr("Classic"));
    rebuildAccountsPage();
}

void HomeWindow::applyDefaultSkin()
{
    const QImage skin = readPngFile(defaultSkinPath);
    if (skin.isNull())
        return;
    showSkin(skin, false);
    if (accountAvatarLabel)
        accountAvatarLabel->setPixmap(renderFaceAvatar(skin, 26));
}

void HomeWindow::showSkin(const QImage &skin, bool slim)
{
    shownSkin = skin;
    shownSkinSlim = slim;
    for (SkinView *view : {skinView, accountSkinView})
        if (view)
            view->setSkin(skin, slim);
}

QPixmap HomeWindow::faceIcon(const Account &forAccount, int size) const
{
    QImage skin = skinImages.value(forAccount.uuid);
    if (skin.isNull())
        skin = readPngFile(defaultSkinPath);
    return faceFromSkin(skin, size, size < 40 ? 8 : 13);
}

void HomeWindow::reloadAccounts()
{
    const AccountSelection selection =
        mergeReloadedAccounts(accounts, account, Accounts::load(), Settings::activeAccount());
    accounts = selection.accounts;
    account = selection.current;
}

void HomeWindow::fetchFaces()
{
    if (mock)
        return;
    for (const Account &listed : std::as_const(accounts)) {
        QImage skin;
        bool slim = false;
        if (SkinService::cached(listed.uuid, &skin, &slim)) {
            skinImages.insert(listed.uuid, skin);
            skinSlim.insert(listed.uuid, slim);
        }
        if (listed.uuid == account.uuid)
            continue; // loadAccountSkin looks after the current account
        const QString uuid = listed.uuid;
        skinService.fetchForAccount(
            uuid, QString(),
            [this, uuid, alive = QPointer<HomeWindow>(this)](bool ok, const QImage &image,
                                                             bool isSlim) {
                if (!alive || !ok)
                    return;
                skinImages.insert(uuid, image);
                skinSlim.insert(uuid, isSlim);
                rebuildAccountsPage();
            });
    }
}

void HomeWindow::switchAccount(const QString &uuid)
{
    const auto found = std::find_if(accounts.cbegin(), accounts.cend(),
                                    [&uuid](const Account &listed) { return listed.uuid == uuid; });
    if (found == accounts.cend())
        return;
    if (const QString refusal = launchAttempt.accountChangeRefusal(); !refusal.isEmpty()) {
        showToast(refusal);
        return;
    }
    account = *found;
    Settings::setActiveAccount(uuid);
    resetDiscordState();
    setStatus(tr("Ready"), int(StatusKind::Hidden));
    refreshAccountUi();
    if (!mock) {
        loadAccountSkin(true);
        discordLink.refreshStatus(account);
    }
    setStatus(tr("Switched to %1").arg(account.name), int(StatusKind::Done));
}

void HomeWindow::removeAccount(const QString &uuid)
{
    const QString name = accountDisplayName(accounts, uuid);
    if (const QString refusal = launchAttempt.accountChangeRefusal(); !refusal.isEmpty()) {
        showToast(refusal);
        return;
    }
    bool removed = true;
    if (!mock) {
        if (!askYesOrCancel(this, tr("Remove account?"),
                            tr("Remove %1 from Halvoran? You can sign in again any time.").arg(name)))
            return;
        const bool written = Accounts::remove(uuid);
        reloadAccounts();
        removed = written && !containsAccount(accounts, uuid);
    } else {
        accounts.removeIf([&uuid](const Account &listed) { return listed.uuid == uuid; });
        if (account.uuid == uuid)
            account = accounts.isEmpty() ? Account() : accounts.constFirst();
    }
    const bool signedIn = isSignedIn(account);
    if (signedIn)
        Settings::setActiveAccount(account.uuid);
    refreshAccountUi();
    if (!signedIn) {
        applyDefaultSkin();
        resetDiscordState();
        setStatus(tr("Ready"), int(StatusKind::Hidden));
    } else if (!mock) {
        loadAccountSkin(true);
    }
    showToast(removed ? tr("Removed %1").arg(name) : tr("Couldn't remove %1").arg(name));
}

void HomeWindow::showAccountSwitcher()
{
    auto *popup = new Pages::AccountPopup(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    QList<Pages::SwitcherEntry> entries;
    for (const Account &listed : std::as_const(accounts))
        entries.append({listed.uuid, listed.name, tr("Microsoft account"), faceIcon(listed, 36),
                        listed.uuid == account.uuid});
    popup->setEntries(entries);
    popup->onPick = [this](const QString &uuid) { switchAccount(uuid); };
    popup->onAdd = [this] { onSignIn(); };
    popup->onManage = [this] { showPage(u"accounts"_s); };
    popup->adjustSize();
    const QPoint corner = accountRow->mapToGlobal(QPoint(0, accountRow->height()));
    popup->move(corner + QPoint(-18, -12));
    popup->show();
}
