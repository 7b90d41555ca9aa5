// The web-account card of the home column and the sign-in sheet over the window.
#include "ui/window/HomeWindow.h"

#include "platform/Platform.h"
#include "services/StoreApi.h"
#include "ui/logic/WalletAvatarFetch.h"
#include "ui/logic/WebSignInMessages.h"
#include "ui/widgets/WebAccountArt.h"
#include "ui/window/pages/HalvoranAccountCard.h"
#include "ui/window/pages/HalvoranAccountSheet.h"

#include <QUrl>

using namespace Qt::StringLiterals;

QFrame *HomeWindow::buildHalvoranAccountCard(QWidget *parent)
{
    walletCard = WebAccountCardState::initial(mock);
    halvoranCard = new Pages::HalvoranAccountCard(parent);
    halvoranCard->onGoogle = [this] { startWebSignIn(QString(), QString()); };
    halvoranCard->onDiscord = [this] { startWebSignIn(u"discord"_s, QString()); };
    halvoranCard->onSignUp = [this] { showHalvoranSheet(true); };
    halvoranCard->onGetCoins = [] { Platform::openUrl(QUrl(storePageUrl())); };
    halvoranCard->onSignOut = [this] {
        wallet.signOut();
        walletCard.signedIn = false;
        refreshHalvoranAccountCard();
    };

    connect(&wallet, &HalvoranWallet::changed, this,
            [this](const HalvoranWallet::Snapshot &snapshot) { applyWalletSnapshot(snapshot); });
    connect(&wallet, &HalvoranWallet::connChanged, this,
            [this] { applyWalletSnapshot(wallet.snapshot()); });
    connect(&wallet, &HalvoranWallet::signedInChanged, this, &HomeWindow::onWalletSignedIn);
    connect(&wallet, &HalvoranWallet::signInCode, this,
            [this](const QString &userCode, const QString &verifyUrl) {
                if (halvoranSheet)
                    halvoranSheet->setMessage(webSignInCodeMessage(userCode, verifyUrl));
            });
    connect(&wallet, &HalvoranWallet::signInFailed, this, [this](const QString &message) {
        if (halvoranSheet)
            halvoranSheet->setMessage(webSignInFailedMessage(message));
    });
    connect(&wallet, &HalvoranWallet::handoffDone, this,
            [](const QString &uuid, bool ok, const QString &message) {
                qInfo("WALLET_HANDOFF uuid=%s ok=%d %s", qPrintable(uuid), ok ? 1 : 0,
                      qPrintable(message));
            });

    walletCard.signedIn = wallet.isSignedIn();
    applyWalletSnapshot(wallet.snapshot());
    return halvoranCard;
}

void HomeWindow::onWalletSignedIn(bool signedIn)
{
    walletCard.signedIn = signedIn;
    if (signedIn) {
        if (halvoranSheet)
            halvoranSheet->hide();
        showToast(tr("Signed in to Halvoran. Coins and Halvoran+ now sync with the site and the "
                     "game."));
    }
    applyWalletSnapshot(wallet.snapshot());
}

void HomeWindow::applyWalletSnapshot(const HalvoranWallet::Snapshot &snapshot)
{
    if (!wallet.isSignedIn() && !walletCard.signedIn) {
        refreshHalvoranAccountCard();
        return;
    }
    if (wallet.isSignedIn() && walletCard.applySignedInSnapshot(snapshot) && halvoranCard)
        halvoranCard->highlightCoinChange();
    if (halvoranCard) {
        const LiveIndicator live = liveIndicator(wallet.conn());
        halvoranCard->setLiveLine(live.text, live.toolTip);
    }
    refreshHalvoranAccountCard();
}

void HomeWindow::refreshHalvoranAccountCard()
{
    if (!halvoranCard)
        return;
    halvoranCard->setSignedIn(walletCard.signedIn);
    // Signed out, the identity is hidden: the card need not build it.
    if (walletCard.signedIn) {
        halvoranCard->setIdentity(walletCard.name, walletCard.caption(), walletCard.coinText());
        loadWalletAvatar(walletCard.name, walletCard.picture);
    }
}

void HomeWindow::loadWalletAvatar(const QString &name, const QString &url)
{
    if (!halvoranCard)
        return;
    WebAccountCardState named;
    named.name = name;
    const QString letter = named.avatarLetter();
    if (!url.startsWith("https://"_L1)) {
        walletCard.avatarUrl.clear();
        halvoranCard->setAvatar(makeWalletAvatar(QImage(), letter));
        return;
    }
    // The same address was asked for already; the label keeps what it shows.
    if (url == walletCard.avatarUrl)
        return;
    walletCard.avatarUrl = url;
    halvoranCard->setAvatar(makeWalletAvatar(QImage(), letter));
    fetchWalletAvatar(&network, QUrl(url), this, [this, url, letter](const QImage &image) {
        // A reply for an address that was replaced meanwhile is stale.
        if (url != walletCard.avatarUrl || image.isNull() || !halvoranCard)
            return;
        halvoranCard->setAvatar(makeWalletAvatar(image, letter));
    });
}

void HomeWindow::startWebSignIn(const QString &provider, const QString &email)
{
    if (!halvoranSheet || !halvoranSheet->isVisible())
        showHalvoranSheet(false);
    halvoranSheet->setMessage(webSignInOpeningMessage(provider));
    wallet.startSignIn(provider, email);
}

void HomeWindow::showHalvoranSheet(bool signUp)
{
    if (!halvoranSheet) {
        halvoranSheet = new Pages::HalvoranAccountSheet(centralWidget());
        // The screenshot tours show the sheet's preview notices instead of signing in.
        if (!mock) {
            halvoranSheet->onGoogle = [this] { startWebSignIn(QString(), QString()); };
            halvoranSheet->onDiscord = [this] { startWebSignIn(u"discord"_s, QString()); };
            halvoranSheet->onEmail = [this](const QString &address) {
                startWebSignIn(u"email"_s, address);
            };
        }
    }
    halvoranSheet->setMode(signUp);
    halvoranSheet->setGeometry(halvoranSheet->parentWidget()->rect());
    halvoranSheet->raise();
    halvoranSheet->show();
    halvoranSheet->fitToWindow();
    halvoranSheet->setFocus();
}
