// The window's side of the accounts: forwards to the accounts controller, the current account
// in the top bar and the account switcher, and the accounts page.
#include "ui/window/HomeWindow.h"

#include "ui/logic/AccountSelection.h"
#include "ui/widgets/AccountPopup.h"
#include "ui/widgets/ClickRow.h"
#include "ui/window/DiscordController.h"
#include "ui/widgets/Faces.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/SkinView.h"
#include "ui/window/ChoiceDialog.h"
#include "ui/window/pages/AccountsPage.h"
#include "ui/window/pages/SettingsPage.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

void HomeWindow::connectAccounts()
{
    AccountsController *accounts = &accountsController;
    accounts->changeRefusal = [this] { return play().attempt().accountChangeRefusal(); };
    accounts->confirmRemoval = [this](const QString &name) { return confirmAccountRemoval(name); };
    connect(&play(), &PlayController::attemptEnded, accounts, &AccountsController::applyHeldSignIn);
    connect(accounts, &AccountsController::busyChanged, this, &HomeWindow::setBusy);
    connect(accounts, &AccountsController::statusChanged, this,
            [this](const QString &text, StatusKind kind) { setStatus(text, kind); });
    connect(accounts, &AccountsController::toastRequested, this, &HomeWindow::showToast);
    connect(accounts, &AccountsController::consoleLine, this,
            [this](const QString &line) { appendConsoleLine(u"launcher"_s, line); });
    connect(accounts, &AccountsController::accountsChanged, this, &HomeWindow::refreshAccountUi);
    connect(accounts, &AccountsController::playerChanged, this, [this] {
        resetDiscordState();
        if (!mock && isSignedIn(account()))
            m_discordLink.refreshStatus(account());
    });
    connect(accounts, &AccountsController::signedIn, this, [this] { showPage(u"accounts"_s); });
    connect(accounts, &AccountsController::skinShown, this, &HomeWindow::showSkin);
    connect(accounts, &AccountsController::facesChanged, this, &HomeWindow::rebuildAccountsPage);
}

void HomeWindow::onSignIn()
{
    accountsController.signIn();
}

void HomeWindow::switchAccount(const QString &uuid)
{
    accountsController.switchTo(uuid);
}

void HomeWindow::removeAccount(const QString &uuid)
{
    accountsController.remove(uuid);
}

void HomeWindow::showMockAccounts(const QList<Account> &accounts,
                                  const QHash<QString, QImage> &skins)
{
    accountsController.showMockAccounts(accounts, skins);
}

void HomeWindow::reloadAccounts()
{
    accountsController.reload();
}

void HomeWindow::useAccountForThisRun(const Account &account)
{
    accountsController.useForThisRun(account);
}

void HomeWindow::loadAccountSkin(bool fetch)
{
    accountsController.loadSkin(fetch);
}

void HomeWindow::applySkinImage(const QImage &skin, bool slim)
{
    accountsController.applySkin(skin, slim);
}

void HomeWindow::applyDefaultSkin()
{
    accountsController.applyDefaultSkin();
}

void HomeWindow::fetchFaces()
{
    accountsController.fetchFaces();
}

QPixmap HomeWindow::faceIcon(const Account &forAccount, int size) const
{
    return accountsController.face(forAccount, size);
}

bool HomeWindow::confirmAccountRemoval(const QString &name)
{
    return askYesOrCancel(this, tr("Remove account?"),
                          tr("Remove %1 from Halvoran? You can sign in again any time.").arg(name));
}

void HomeWindow::refreshAccountUi()
{
    refreshSideColumn();
    const bool signedIn = isSignedIn(account());
    m_accountRow->setVisible(signedIn);
    m_signInButton->setVisible(!signedIn);
    if (signedIn) {
        m_accountNameLabel->setText(account().name);
        m_accountRow->setToolTip(plainToolTip(account().name)); // the name may be cut short in a crowded bar
        if (m_accountAvatarLabel)
            m_accountAvatarLabel->setPixmap(faceIcon(account(), 26));
    }
    play().followAccount();
    m_discord->updateButton();
    updateGreeting();
    rebuildAccountsPage();
    if (settingsPageWidget)
        settingsPageWidget->showAccount(account());
}

void HomeWindow::showSkin(const QImage &skin, bool slim)
{
    if (m_skinView)
        m_skinView->setSkin(skin, slim);
    if (accountsPageWidget)
        accountsPageWidget->showSkin(skin, slim);
    // The player's own face once their skin is known; the shown skin's face until then.
    const bool ownSkin = isSignedIn(account()) && accountsController.hasSkin(account().uuid);
    if (m_accountAvatarLabel)
        m_accountAvatarLabel->setPixmap(ownSkin ? faceIcon(account(), 26) : renderFaceAvatar(skin, 26));
    if (ownSkin)
        rebuildAccountsPage();
}

QList<SwitcherEntry> HomeWindow::accountEntries() const
{
    QList<SwitcherEntry> entries;
    for (const Account &listed : std::as_const(accounts()))
        entries.append({listed.uuid, listed.name, tr("Microsoft account"), faceIcon(listed, 36),
                        listed.uuid == account().uuid});
    return entries;
}

void HomeWindow::showAccountSwitcher()
{
    auto *popup = new AccountPopup(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setEntries(accountEntries());
    popup->onPick = [this](const QString &uuid) { switchAccount(uuid); };
    popup->onAdd = [this] { onSignIn(); };
    popup->onManage = [this] { showPage(u"accounts"_s); };
    popup->adjustSize();
    const QPoint corner = m_accountRow->mapToGlobal(QPoint(0, m_accountRow->height()));
    popup->move(corner + QPoint(-18, -12));
    popup->show();
}

QWidget *HomeWindow::buildAccountsPage()
{
    AccountsPageActions actions;
    actions.signIn = [this] { onSignIn(); };
    actions.switchTo = [this](const QString &uuid) { switchAccount(uuid); };
    actions.remove = [this](const QString &uuid) { removeAccount(uuid); };
    actions.linkDiscord = [this] { startDiscordLink(); };
    actions.unlinkDiscord = [this] { m_discord->unlink(); };
    const auto refreshSkin = [this] {
        if (mock || !isSignedIn(account()))
            return;
        loadAccountSkin(true);
        showToast(tr("Refreshing skin…"));
    };
    accountsPageWidget = new AccountsPage(actions, refreshSkin, m_pages);
    rebuildAccountsPage();
    if (const QImage &skin = accountsController.shownSkin(); !skin.isNull())
        accountsPageWidget->showSkin(skin, accountsController.shownSkinSlim());
    return accountsPageWidget;
}

void HomeWindow::rebuildAccountsPage()
{
    if (!accountsPageWidget)
        return;
    accountsPageWidget->showAccounts(
        {accounts(), account(), discordView(), m_discord->avatar(),
         [this](const Account &listed, int size) { return faceIcon(listed, size); }},
        accountsController.isSlim(account().uuid));
}
