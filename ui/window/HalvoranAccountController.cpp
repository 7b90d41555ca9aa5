/*
 * Keeps the account card and the sign-in sheet in step with the wallet service. Wallet signals
 * update one card state, from which refreshCard() draws the card; clicks go the other way, to the
 * wallet or the store page. State changes that arrive before the card is built are kept and shown
 * once it exists. The sheet is created at its first use and then reused: it carries the sign-in
 * code and failure messages, and a successful sign-in hides it.
 */
#include "ui/window/HalvoranAccountController.h"

#include "platform/Platform.h"
#include "services/StoreApi.h"
#include "ui/logic/WalletAvatarFetch.h"
#include "ui/logic/HalvoranSignInMessages.h"
#include "ui/logic/WindowText.h"
#include "ui/widgets/HalvoranAccountArt.h"
#include "ui/window/pages/HalvoranAccountCard.h"
#include "ui/window/pages/HalvoranAccountSheet.h"

#include <QUrl>

using namespace Qt::StringLiterals;

HalvoranAccountController::HalvoranAccountController(HalvoranWallet &wallet,
                                                     QNetworkAccessManager *network, bool mock,
                                                     QObject *parent)
    : QObject(parent)
    , m_wallet(wallet)
    , m_network(network)
    , m_mock(mock)
    , m_state(HalvoranAccountCardState::initial(mock))
{
}

HalvoranAccountController::~HalvoranAccountController() = default;

// Call once: each call connects the wallet's signals again, and every change would then be handled
// twice.
HalvoranAccountCard *HalvoranAccountController::buildCard(QWidget *parent)
{
    m_card = new HalvoranAccountCard(parent);
    m_card->onGoogle = [this] { startSignIn(QString(), QString()); };
    m_card->onDiscord = [this] { startSignIn(u"discord"_s, QString()); };
    m_card->onSignUp = [this] { showSheet(true); };
    m_card->onGetCoins = [] { Platform::openUrl(QUrl(storePageUrl())); };
    m_card->onSignOut = [this] { signOut(); };
    connectWallet();
    // The wallet's real state replaces the initial one before the first snapshot is applied.
    m_state.signedIn = m_wallet.isSignedIn();
    applyWalletSnapshot(m_wallet.snapshot());
    return m_card;
}

void HalvoranAccountController::connectWallet()
{
    connect(&m_wallet, &HalvoranWallet::changed, this,
            [this](const HalvoranWallet::Snapshot &snapshot) { applyWalletSnapshot(snapshot); });
    // Goes through the full snapshot path because the live line is set there.
    connect(&m_wallet, &HalvoranWallet::connChanged, this,
            [this] { applyWalletSnapshot(m_wallet.snapshot()); });
    connect(&m_wallet, &HalvoranWallet::signedInChanged, this,
            &HalvoranAccountController::onSignedIn);
    connect(&m_wallet, &HalvoranWallet::signInCode, this,
            [this](const QString &userCode, const QString &verifyUrl) {
                if (m_sheet)
                    m_sheet->setMessage(webSignInCodeMessage(userCode, verifyUrl));
            });
    connect(&m_wallet, &HalvoranWallet::signInFailed, this, [this](const QString &message) {
        if (m_sheet)
            m_sheet->setMessage(webSignInFailedMessage(message));
    });
    connect(&m_wallet, &HalvoranWallet::handoffDone, this,
            [](const QString &uuid, bool ok, const QString &message) {
                qInfo("WALLET_HANDOFF uuid=%s ok=%d %s", qPrintable(uuid), ok ? 1 : 0,
                      qPrintable(message));
            });
}

void HalvoranAccountController::signOut()
{
    m_wallet.signOut();
    // Cleared here directly, so the card changes at once without depending on the wallet's signal.
    m_state.signedIn = false;
    refreshCard();
}

void HalvoranAccountController::onSignedIn(bool signedIn)
{
    // Has to precede applyWalletSnapshot(), which reads this flag to choose between a plain redraw
    // and a full update.
    m_state.signedIn = signedIn;
    if (signedIn) {
        if (m_sheet)
            m_sheet->hide();
        Q_EMIT toastWanted(windowText("Signed in to Halvoran. Coins and Halvoran+ now sync with "
                                      "the site and the game."));
    }
    applyWalletSnapshot(m_wallet.snapshot());
}

// Compares the wallet's sign-in with the one shown. When both are off, the card is only redrawn.
// When only the shown one is on, as showSignedInLook() can make it, the identity stays and just
// the live line follows the wallet.
void HalvoranAccountController::applyWalletSnapshot(const HalvoranWallet::Snapshot &snapshot)
{
    if (!m_wallet.isSignedIn() && !m_state.signedIn) {
        refreshCard();
        return;
    }
    // The card is tested last, so the state takes the snapshot even before a card exists.
    if (m_wallet.isSignedIn() && m_state.applySignedInSnapshot(snapshot) && m_card)
        m_card->highlightCoinChange();
    if (m_card) {
        const LiveIndicator live = liveIndicator(m_wallet.conn());
        m_card->setLiveLine(live.text, live.toolTip);
    }
    refreshCard();
}

void HalvoranAccountController::refreshCard()
{
    if (!m_card)
        return;
    m_card->setSignedIn(m_state.signedIn);
    // Signed out, the identity is hidden: the card need not build it.
    if (m_state.signedIn) {
        m_card->setIdentity(m_state.name, m_state.caption(), m_state.coinText());
        loadAvatar(m_state.name, m_state.picture);
    }
}

// Changes the look alone; the wallet's own session is untouched.
void HalvoranAccountController::showSignedInLook(bool signedIn)
{
    m_state.signedIn = signedIn;
    refreshCard();
}

// Runs at every redraw while signed in, so it has to recognise an address it already handled. A
// new address shows the letter first and the picture once it arrives.
void HalvoranAccountController::loadAvatar(const QString &name, const QString &url)
{
    if (!m_card)
        return;
    HalvoranAccountCardState named;
    named.name = name;
    const QString letter = named.avatarLetter();
    if (!url.startsWith("https://"_L1)) {
        // Forgetting the address makes a reply still under way stale, and lets the same address be
        // fetched again later.
        m_state.avatarUrl.clear();
        m_card->setAvatar(makeWalletAvatar(QImage(), letter));
        return;
    }
    // The same address was asked for already; the label keeps what it shows.
    if (url == m_state.avatarUrl)
        return;
    // Stored before the fetch, since the reply compares against it: if A is replaced by B, A's
    // late picture is dropped. A null image leaves the letter in place.
    m_state.avatarUrl = url;
    m_card->setAvatar(makeWalletAvatar(QImage(), letter));
    fetchWalletAvatar(m_network, QUrl(url), this, [this, url, letter](const QImage &image) {
        // A reply for an address that was replaced meanwhile is stale.
        if (url != m_state.avatarUrl || image.isNull() || !m_card)
            return;
        m_card->setAvatar(makeWalletAvatar(image, letter));
    });
}

void HalvoranAccountController::startSignIn(const QString &provider, const QString &email)
{
    // Guarantees a sheet for the message below; one already visible keeps its mode.
    if (!m_sheet || !m_sheet->isVisible())
        showSheet(false);
    // Written before the wallet starts, so a code or failure message replaces this one and not the
    // reverse.
    m_sheet->setMessage(webSignInOpeningMessage(provider));
    m_wallet.startSignIn(provider, email);
}

void HalvoranAccountController::showSheet(bool signUp)
{
    if (!m_sheet) {
        m_sheet = new HalvoranAccountSheet(m_sheetParent);
        // The screenshot tours show the sheet's preview notices instead of signing in.
        if (!m_mock) {
            m_sheet->onGoogle = [this] { startSignIn(QString(), QString()); };
            m_sheet->onDiscord = [this] { startSignIn(u"discord"_s, QString()); };
            m_sheet->onEmail = [this](const QString &address) {
                startSignIn(u"email"_s, address);
            };
        }
    }
    // Applied at each opening, because the reused sheet may still be in the other mode.
    m_sheet->setMode(signUp);
    m_sheet->raise();
    m_sheet->show();
    m_sheet->fitToWindow();
    m_sheet->setFocus();
}
