// The window's side of the accounts: what the accounts controller announces and asks, the current
// account in the top bar and the account switcher, and the accounts page.
#include "ui/window/HomeWindow.h"

#include "ui/logic/AccountSelection.h"
#include "ui/widgets/AccountPopup.h"
#include "ui/widgets/ClickRow.h"
#include "ui/window/DiscordController.h"
#include "ui/widgets/Faces.h"
#include "ui/widgets/SkinView.h"
#include "ui/window/ChoiceDialog.h"
#include "ui/window/PageKeys.h"
#include "ui/window/TopBar.h"
#include "ui/window/pages/AccountsPage.h"
#include "ui/window/pages/HomePage.h"
#include "ui/window/pages/SettingsPage.h"

#include <QStackedWidget>

using namespace Qt::StringLiterals;

// Wires the accounts controller to the window and repaints what depends on the current account.
// The controller's signals end in refreshAccountUi, showSkin and showFaces, which pass the state
// on to the top bar, the side column and the accounts page. What the user picks in the popup or on
// the page goes the other way, into the controller's switchTo and the window's onSignIn, and the
// change comes back as signals. The accounts page pointer stays null until buildAccountsPage runs,
// so updates before then skip the page and the build catches up on them.
void HomeWindow::connectAccounts()
{
    AccountsController *accounts = &m_accounts;
    // Asked at the moment of a change, so the answer follows the play attempt as it stands then.
    accounts->changeRefusal = [this] { return play().attempt().accountChangeRefusal(); };
    accounts->confirmRemoval = [this](const QString &name) { return confirmAccountRemoval(name); };
    connect(&play(), &PlayController::attemptEnded, accounts, &AccountsController::applyHeldSignIn);
    // The sign-in buttons look as closed as they are while the browser waits.
    connect(accounts, &AccountsController::signInWaiting, this, [this](bool waiting) {
        m_topBar->showSignInWaiting(waiting);
        refreshSideColumn();
        rebuildAccountsPage();
    });
    connect(accounts, &AccountsController::statusChanged, this,
            [this](const QString &text, StatusKind kind) { m_status->setStatus(text, kind); });
    connect(accounts, &AccountsController::toastRequested, m_status.get(),
            &StatusController::showToast);
    connect(accounts, &AccountsController::consoleLine, this,
            [this](const QString &line) { m_console.append(u"launcher"_s, line); });
    connect(accounts, &AccountsController::accountsChanged, this, &HomeWindow::refreshAccountUi);
    // The old status is reset before the new one is asked for. A mock or signed-out window asks
    // for nothing and so is left with the reset state, not the previous player's link.
    connect(accounts, &AccountsController::playerChanged, this, [this] {
        m_discord->resetStatus();
        if (!m_mock && isSignedIn(account()))
            m_discordLink.refreshStatus(account());
    });
    connect(accounts, &AccountsController::signedIn, this, [this] { showPage(PageKey::accounts); });
    connect(accounts, &AccountsController::skinShown, this, &HomeWindow::showSkin);
    connect(accounts, &AccountsController::facesChanged, this, &HomeWindow::showFaces);
}

void HomeWindow::onSignIn()
{
    m_accounts.signIn();
}

bool HomeWindow::confirmAccountRemoval(const QString &name)
{
    return askYesOrCancel(this, tr("Remove account?"),
                          tr("Remove %1 from Halvoran? You can sign in again any time.").arg(name));
}

// Repaints after a change to the accounts. Signed out, the top bar gets an empty name and a null
// pixmap, so no earlier player stays on show. The settings page is skipped while it has not been
// built.
void HomeWindow::refreshAccountUi()
{
    refreshSideColumn();
    const bool signedIn = isSignedIn(account());
    m_topBar->showAccount(signedIn ? account().name : QString(),
                          signedIn ? m_accounts.face(account(), 26) : QPixmap());
    play().followAccount();
    m_discord->updateButton();
    updateGreeting();
    rebuildAccountsPage();
    if (m_settingsPage)
        m_settingsPage->showAccount(account());
}

void HomeWindow::showSkin(const QImage &skin, bool slim)
{
    if (m_homePage)
        m_homePage->skinView()->setSkin(skin, slim);
    if (m_accountsPage)
        m_accountsPage->showSkin(skin, slim);
    // The shown skin's face until the player's own skin is known; showFaces draws that one.
    const bool ownSkin = isSignedIn(account()) && m_accounts.hasSkin(account().uuid);
    if (m_topBar && !ownSkin)
        m_topBar->showFace(renderFaceAvatar(skin, 26));
}

// Draws the faces again wherever they appear. Signed out, the top bar is left alone, because the
// face there is the one showSkin took from the shown skin.
void HomeWindow::showFaces()
{
    if (isSignedIn(account()))
        m_topBar->showFace(m_accounts.face(account(), 26));
    refreshSideColumn();
    rebuildAccountsPage();
}

// Lists the accounts in the controller's order and marks the current one by uuid. With A and B
// listed and B current, the last field is false for A and true for B; with no accounts the list is
// empty.
QList<SwitcherEntry> HomeWindow::accountEntries() const
{
    QList<SwitcherEntry> entries;
    for (const Account &listed : m_accounts.list())
        entries.append({listed.uuid, listed.name, tr("Microsoft account"),
                        m_accounts.face(listed, 36), listed.uuid == account().uuid});
    return entries;
}

void HomeWindow::showAccountSwitcher()
{
    auto *popup = new AccountPopup(this);
    // A new popup is made for each opening. Without this, closed ones would pile up as children of
    // the window.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setEntries(accountEntries(), m_accounts.isSignInWaiting());
    popup->onPick = [this](const QString &uuid) { m_accounts.switchTo(uuid); };
    popup->onAdd = [this] { onSignIn(); };
    popup->onManage = [this] { showPage(PageKey::accounts); };
    // Sized once the entries are in, so the size fits them before the popup is placed and shown.
    popup->adjustSize();
    const QWidget *row = m_topBar->accountRow();
    // Starts at the row's bottom left corner in screen coordinates. A corner at (500, 60) puts the
    // popup at (482, 48), a little left of the row and overlapping its lower edge.
    const QPoint corner = row->mapToGlobal(QPoint(0, row->height()));
    popup->move(corner + QPoint(-18, -12));
    popup->show();
}

QWidget *HomeWindow::buildAccountsPage()
{
    AccountsPageActions actions;
    actions.signIn = [this] { onSignIn(); };
    actions.switchTo = [this](const QString &uuid) { m_accounts.switchTo(uuid); };
    actions.remove = [this](const QString &uuid) { m_accounts.remove(uuid); };
    actions.linkDiscord = [this] { m_discord->startLink(); };
    actions.unlinkDiscord = [this] { m_discord->unlink(); };
    const auto refreshSkin = [this] {
        if (m_mock || !isSignedIn(account()))
            return;
        m_accounts.loadSkin(true);
        m_status->showToast(tr("Refreshing skin…"));
    };
    m_accountsPage = new AccountsPage(actions, refreshSkin, m_pages);
    // Needs m_accountsPage set by the line above, as the rebuild returns at once on a null page.
    rebuildAccountsPage();
    // A skin announced before the page existed passed it by in showSkin, so it is handed over
    // here.
    if (const QImage &skin = m_accounts.shownSkin(); !skin.isNull())
        m_accountsPage->showSkin(skin, m_accounts.shownSkinSlim());
    return m_accountsPage;
}

void HomeWindow::rebuildAccountsPage()
{
    if (!m_accountsPage)
        return;
    // The braces fill the page's view by position, so their order must match its fields. Faces go
    // in as a callback, which lets the page ask for the size it needs.
    m_accountsPage->showAccounts(
        {m_accounts.list(), account(), m_discord->view(), m_discord->avatar(),
         [this](const Account &listed, int size) { return m_accounts.face(listed, size); },
         m_accounts.isSignInWaiting()},
        m_accounts.isSlim(account().uuid));
}
