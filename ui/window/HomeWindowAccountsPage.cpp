// The accounts page: its frame once, its list again after every change.
#include "ui/window/HomeWindow.h"

#include "core/BuiltinSettings.h"
#include "platform/Platform.h"
#include "ui/logic/AccountSelection.h"
#include "ui/widgets/SkinView.h"
#include "ui/window/AccountsPageFrame.h"
#include "ui/window/AccountsPageList.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>

using namespace Qt::StringLiterals;

// Makes the accounts page and keeps pointers to the parts of its frame that later updates write
// to. ensureAccountsPage puts the built page in a placeholder's place, and rebuildAccountsPage
// refills the list from the accounts, the Discord state and the faces. accountsLayout doubles as
// the sign that the page exists: while it is null a rebuild does nothing, and once it is set
// ensureAccountsPage returns early.
QWidget *HomeWindow::buildAccountsPage()
{
    const AccountsPageFrame frame = buildAccountsPageFrame(pages);
    accountsList = frame.list;
    accountsLayout = frame.listLayout;
    accountHeroTitle = frame.heroTitle;
    accountHeroSub = frame.heroSub;
    accountModelBadge = frame.modelBadge;
    accountSkinView = frame.skinView;
    connect(frame.changeSkinButton, &QPushButton::clicked, this, [] {
        Platform::openUrl(QUrl(BuiltinSettings::address(BuiltinSettings::Role::SkinEditor)));
    });
    connect(frame.refreshButton, &QPushButton::clicked, this, [this] {
        if (mock || !isSignedIn(account))
            return;
        loadAccountSkin(true);
        showToast(tr("Refreshing skin…"));
    });
    // Comes after the pointers are stored, since a rebuild with no accountsLayout would leave the
    // list empty.
    rebuildAccountsPage();
    return frame.page;
}

void HomeWindow::ensureAccountsPage()
{
    if (accountsLayout)
        return;
    replacePlaceholderPage(u"accounts"_s, buildAccountsPage());
    // The hero and the skin view are filled last, because the build above is what sets their
    // pointers.
    refreshAccountsHero();
    if (!shownSkin.isNull())
        accountSkinView->setSkin(shownSkin, shownSkinSlim);
}

void HomeWindow::rebuildAccountsPage()
{
    if (!accountsLayout)
        return;
    AccountsPageActions actions;
    actions.signIn = [this] { onSignIn(); };
    actions.switchTo = [this](const QString &uuid) { switchAccount(uuid); };
    actions.remove = [this](const QString &uuid) { removeAccount(uuid); };
    actions.linkDiscord = [this] { startDiscordLink(); };
    // Reads the account at the click, not when the list was filled.
    actions.unlinkDiscord = [this] { discordLink.unlink(account); };
    fillAccountsList(accountsLayout, accountsList,
                     {accounts, account, discordView(), discordAvatar,
                      [this](const Account &listed, int size) { return faceIcon(listed, size); }},
                     actions);
}
