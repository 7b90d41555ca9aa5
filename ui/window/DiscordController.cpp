/*
 * Connects the Discord link service to the title button, the popup and the accounts page. Every
 * status change arrives through statusChanged, and updateUi then refreshes the button, decides
 * about the avatar and reports the accounts page as stale. The widgets read the status through
 * view, which copies it into a plain snapshot. User actions go the other way, from a click or the
 * popup to startLink or unlink, with the account asked for afresh at that moment. Toasts, page
 * changes and renewed sessions leave as signals.
 */
#include "ui/window/DiscordController.h"

#include "net/BoundedGet.h"
#include "services/DiscordLink.h"
#include "services/MicrosoftAuth.h"
#include "services/PictureDecoding.h"
#include "ui/logic/AccountSelection.h"
#include "ui/logic/WindowText.h"
#include "ui/widgets/DiscordButton.h"
#include "ui/widgets/DiscordPopup.h"
#include "ui/widgets/PlainToolTip.h"

#include <QPointer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Avatars come from an address in the link service's answer: small pictures, fetched once.
constexpr BoundedGetLimits avatarLimits{.maxBytes = 2 * 1024 * 1024, .timeoutMs = 20000};
// The byte limit is the download's own, so a body that was accepted there isn't refused here for
// its size in bytes.
constexpr PictureLimits avatarPictureLimits{.maxBytes = avatarLimits.maxBytes, .maxSide = 2048};

} // namespace

DiscordController::DiscordController(DiscordLink &link, MicrosoftAuth &auth,
                                     QNetworkAccessManager *network, bool mock,
                                     std::function<Account()> currentAccount, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_auth(auth)
    , m_network(network)
    , m_mock(mock)
    , m_currentAccount(std::move(currentAccount))
{
    connect(&m_link, &DiscordLink::statusChanged, this, [this](const DiscordLinkStatus &status) {
        // The widgets are brought up to date before the toast goes out, so both tell the same
        // story.
        updateUi();
        // Without a key every account change is refused alike; the disabled buttons say why.
        if (!status.error.isEmpty() && DiscordLink::isAvailable())
            Q_EMIT toastWanted(status.error);
    });
}

DiscordController::~DiscordController() = default;

DiscordButton *DiscordController::buildButton(QWidget *parent)
{
    m_button = new DiscordButton(parent);
    connect(m_button, &QToolButton::clicked, this, [this] { onButtonClicked(); });
    // The status may have changed before the button existed, so it is brought up to date at once.
    updateButton();
    return m_button;
}

DiscordView DiscordController::view() const
{
    DiscordView view;
    // The screenshot tours write the status they show themselves; no request goes out.
    if (!m_mock && !DiscordLink::isAvailable()) {
        // Only the reason is filled in; every other field keeps its default, whatever the link's
        // status holds.
        view.unavailable = DiscordLink::unavailableText();
        return view;
    }
    const DiscordLinkStatus &status = m_link.status;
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

// Emitting the link's own signal sends a reset down the same path as a real change, so the button,
// the avatar and every other listener follow.
void DiscordController::resetStatus()
{
    m_link.status = DiscordLinkStatus();
    Q_EMIT m_link.statusChanged(m_link.status);
}

void DiscordController::onButtonClicked()
{
    // The decision is made from the snapshot and the sign-in state alone; this method only carries
    // it out.
    switch (discordClickAction(view(), isSignedIn(m_currentAccount()))) {
    case DiscordClick::Unavailable:
        return;
    case DiscordClick::AddAccountFirst:
        Q_EMIT toastWanted(windowText("Add an account first, then link Discord."));
        Q_EMIT pageWanted(u"accounts"_s);
        return;
    case DiscordClick::ShowPopup:
        if (m_button)
            showPopup(m_button->window());
        return;
    case DiscordClick::StartLink:
        startLink();
        return;
    }
}

void DiscordController::startLink()
{
    // Checked again although the click handler did so, because the popup's link button calls this
    // directly.
    if (!DiscordLink::isAvailable())
        return;
    const Account account = m_currentAccount();
    if (!isSignedIn(account)) {
        Q_EMIT pageWanted(u"accounts"_s);
        return;
    }
    // A token that is still valid goes straight to the browser step; otherwise the session is
    // renewed first and linking continues in the callback.
    if (account.hasValidMinecraftToken()) {
        m_link.startLink(account);
        Q_EMIT toastWanted(windowText("Finish linking Discord in your browser."));
        return;
    }
    Q_EMIT statusWanted(windowText("Refreshing Microsoft session…"), StatusKind::Working);
    // The reply comes later and the callback isn't bound to this object's life, so the guarded
    // pointer has to be tested before anything else is touched.
    m_auth.refresh(account, [this, alive = QPointer<DiscordController>(this)](
                                bool ok, const Account &refreshed, const QString &error) {
        if (!alive)
            return;
        // Hidden before the result is looked at, so the working line goes away on failure as well.
        Q_EMIT statusWanted(QString(), StatusKind::Hidden);
        if (!ok) {
            Q_EMIT toastWanted(error.isEmpty()
                                   ? windowText("Please sign in again to link Discord.")
                                   : windowText("Please sign in again (%1).").arg(error));
            return;
        }
        Q_EMIT sessionRefreshed(refreshed);
        // The account is asked for again after the signal, so linking uses what the window now
        // holds rather than the copy taken before the refresh.
        m_link.startLink(m_currentAccount());
        Q_EMIT toastWanted(windowText("Finish linking Discord in your browser."));
    });
}

void DiscordController::unlink()
{
    m_link.unlink(m_currentAccount());
}

void DiscordController::showPopup(QWidget *window)
{
    auto *popup = new DiscordPopup(window);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // One snapshot fills the whole popup. It is not updated while open; the next click builds a
    // new one.
    const DiscordView shown = view();
    DiscordPopupState state;
    state.linked = shown.linked;
    state.waiting = shown.busy;
    state.inServer = shown.inGuild;
    state.booster = shown.isBoosting;
    state.displayName = discordShownName(shown);
    state.username = shown.username;
    state.error = shown.error;
    state.avatar = m_avatar;
    state.accountName = m_currentAccount().name;
    popup->setState(state);
    popup->onLink = [this] { startLink(); };
    popup->onUnlink = [this] { unlink(); };
    popup->onOpenAccounts = [this] { Q_EMIT pageWanted(u"accounts"_s); };
    // The width is needed for the placement below, so the popup takes its final size first.
    popup->adjustSize();
    if (m_button) {
        const QPoint corner =
            m_button->mapToGlobal(QPoint(m_button->width(), m_button->height()));
        // The popup hangs from the button's lower right corner: with that corner at x 1000 and a
        // width of 300, it starts at 718 and ends 18 pixels past the button. It overlaps the
        // button's bottom by 12.
        popup->move(corner.x() - popup->width() + 18, corner.y() - 12);
    }
    popup->show();
}

void DiscordController::updateUi()
{
    updateButton();
    const DiscordView shown = view();
    // m_avatarUrl is the address the avatar was last settled for; comparing it with the new status
    // avoids loading the same picture at each change.
    switch (discordAvatarStep(shown, m_avatarUrl, m_mock)) {
    case DiscordAvatarStep::Forget:
        m_avatar = QPixmap();
        m_avatarUrl.clear();
        break;
    case DiscordAvatarStep::Keep:
        break;
    case DiscordAvatarStep::Remember:
        m_avatarUrl = shown.avatarUrl;
        break;
    case DiscordAvatarStep::Fetch:
        // Stored before the request, because the reply is accepted only while this address is
        // still the current one.
        m_avatarUrl = shown.avatarUrl;
        fetchAvatar(shown.avatarUrl);
        break;
    }
    // Sent whatever the avatar step was, since names and flags may have changed too.
    Q_EMIT accountsPageStale();
}

// Runs on each status change, also before buildButton has been called, hence the null check.
void DiscordController::updateButton()
{
    if (!m_button)
        return;
    const DiscordView shown = view();
    m_button->linked = shown.linked;
    m_button->pending = shown.busy;
    m_button->setEnabled(shown.unavailable.isEmpty());
    m_button->setToolTip(plainToolTip(discordButtonToolTip(shown)));
    // linked and pending are plain fields, so setting them doesn't repaint the button by itself.
    m_button->update();
}

void DiscordController::fetchAvatar(const QString &url)
{
    boundedGet(m_network, QUrl(url), avatarLimits, this,
               [this, url](bool ok, const QByteArray &body, const QString &) {
                   // The one ending for every outcome, a decoded picture or a null image for a
                   // failure.
                   const auto show = [this, url](const QImage &picture) {
                       if (m_avatarUrl != url)
                           return; // unlinked or replaced while it loaded
                       if (!picture.isNull()) {
                           m_avatar = QPixmap::fromImage(picture);
                           // The page was already told of the status change, but without the
                           // picture, so it is told again.
                           Q_EMIT accountsPageStale();
                       } else {
                           // Forgotten, so the next status change tries again.
                           m_avatarUrl.clear();
                       }
                   };
                   if (ok)
                       decodePictureInBackground(body, avatarPictureLimits, this, show);
                   else
                       show(QImage());
               });
}
