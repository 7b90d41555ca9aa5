// The Discord link in the window: the top-bar button, its pop-up, starting a link (with a
// session refresh first when needed) and the linked user's avatar.
#include "ui/window/HomeWindow.h"

#include "net/BoundedGet.h"
#include "services/PictureDecoding.h"
#include "ui/logic/AccountSelection.h"
#include "ui/logic/DiscordPresentation.h"
#include "ui/widgets/DiscordButton.h"
#include "ui/widgets/DiscordPopup.h"
#include "ui/widgets/StatusChip.h"

using namespace Qt::StringLiterals;

namespace {

// Avatars come from an address in the link service's answer: small pictures, fetched once.
constexpr BoundedGetLimits avatarLimits{.maxBytes = 2 * 1024 * 1024, .timeoutMs = 20000};
constexpr PictureLimits avatarPictureLimits{.maxBytes = avatarLimits.maxBytes, .maxSide = 2048};

} // namespace

DiscordView HomeWindow::discordView() const
{
    const DiscordLinkStatus &status = discordLink.status;
    DiscordView view;
    view.linked = status.linked;
    view.busy = status.busy;
    view.inGuild = status.inGuild;
    view.isBoosting = status.isBoosting;
    view.username = status.username;
    view.globalName = status.globalName;
    view.avatarUrl = status.avatarUrl;
    view.error = status.error;
    return view;
}

void HomeWindow::resetDiscordState()
{
    discordLink.status = DiscordLinkStatus();
    Q_EMIT discordLink.statusChanged(discordLink.status);
}

void HomeWindow::onDiscordClicked()
{
    switch (discordClickAction(discordView(), isSignedIn(account))) {
    case DiscordClick::AddAccountFirst:
        showToast(tr("Add an account first, then link Discord."));
        showPage(u"accounts"_s);
        return;
    case DiscordClick::ShowPopup:
        showDiscordPopup();
        return;
    case DiscordClick::StartLink:
        startDiscordLink();
        return;
    }
}

void HomeWindow::startDiscordLink()
{
    if (!isSignedIn(account)) {
        showPage(u"accounts"_s);
        return;
    }
    if (account.hasValidMinecraftToken()) {
        discordLink.startLink(account);
        showToast(tr("Finish linking Discord in your browser."));
        return;
    }
    setStatus(tr("Refreshing Microsoft session…"), int(StatusKind::Working));
    microsoftAuth.refresh(account, [this, alive = QPointer<HomeWindow>(this)](
                                       bool ok, const Account &refreshed, const QString &error) {
        if (!alive)
            return;
        setStatus(QString(), -1);
        if (!ok) {
            showToast(error.isEmpty() ? tr("Please sign in again to link Discord.")
                                      : tr("Please sign in again (%1).").arg(error));
            return;
        }
        adoptRefreshedAccount(refreshed);
        discordLink.startLink(account);
        showToast(tr("Finish linking Discord in your browser."));
    });
}

void HomeWindow::adoptRefreshedAccount(const Account &refreshed)
{
    account = refreshed;
    for (Account &listed : accounts)
        if (listed.uuid == refreshed.uuid)
            listed = refreshed;
}

void HomeWindow::showDiscordPopup()
{
    auto *popup = new Pages::DiscordPopup(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    const DiscordView view = discordView();
    Pages::DiscordPopupState state;
    state.linked = view.linked;
    state.waiting = view.busy;
    state.inServer = view.inGuild;
    state.booster = view.isBoosting;
    state.displayName = discordShownName(view);
    state.username = view.username;
    state.error = view.error;
    state.avatar = discordAvatar;
    state.accountName = account.name;
    popup->setState(state);
    popup->onLink = [this] { startDiscordLink(); };
    popup->onUnlink = [this] { discordLink.unlink(account); };
    popup->onOpenAccounts = [this] { showPage(u"accounts"_s); };
    popup->adjustSize();
    const QPoint corner =
        discordButton->mapToGlobal(QPoint(discordButton->width(), discordButton->height()));
    popup->move(corner.x() - popup->width() + 18, corner.y() - 12);
    popup->show();
}

void HomeWindow::updateDiscordUi()
{
    const DiscordView view = discordView();
    if (discordButton) {
        discordButton->linked = view.linked;
        discordButton->pending = view.busy;
        discordButton->setToolTip(discordButtonToolTip(view));
        discordButton->update();
    }
    switch (discordAvatarStep(view, discordAvatarUrl, mock)) {
    case DiscordAvatarStep::Forget:
        discordAvatar = QPixmap();
        discordAvatarUrl.clear();
        break;
    case DiscordAvatarStep::Keep:
        break;
    case DiscordAvatarStep::Remember:
        discordAvatarUrl = view.avatarUrl;
        break;
    case DiscordAvatarStep::Fetch:
        discordAvatarUrl = view.avatarUrl;
        fetchDiscordAvatar(view.avatarUrl);
        break;
    }
    rebuildAccountsPage();
}

void HomeWindow::fetchDiscordAvatar(const QString &url)
{
    boundedGet(&network, QUrl(url), avatarLimits, this,
               [this, url](bool ok, const QByteArray &body, const QString &) {
                   const auto show = [this, url](const QImage &picture) {
                       if (discordAvatarUrl != url)
                           return; // unlinked or replaced while it loaded
                       if (!picture.isNull()) {
                           discordAvatar = QPixmap::fromImage(picture);
                           rebuildAccountsPage();
                       } else {
                           // Forgotten, so the next status change tries again.
                           discordAvatarUrl.clear();
                       }
                   };
                   if (ok)
                       decodePictureInBackground(body, avatarPictureLimits, this, show);
                   else
                       show(QImage());
               });
}
