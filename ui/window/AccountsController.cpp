/*
 * Keeps the account list and the current account in step with the account store, the
 * active-account setting and the skins on show. signIn waits for a callback and passes the result
 * to finishSignIn, which reports a failure, makes the account current, or parks it in m_heldSignIn
 * until applyHeldSignIn runs. The same refusal hook guards switching and removal. Changes to the
 * list or the current account are made in memory before accountsChanged goes out, so a slot that
 * reads them back sees the new state. Skin replies arrive later and are matched by uuid.
 */
#include "ui/theme/BuiltInSkin.h"
#include "ui/window/AccountsController.h"

#include "core/Accounts.h"
#include "core/Settings.h"
#include "services/MicrosoftAuth.h"
#include "services/SkinService.h"
#include "ui/logic/AccountSelection.h"
#include "ui/logic/SignInFailure.h"
#include "ui/widgets/Faces.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

AccountsController::AccountsController(MicrosoftAuth &auth, SkinService &skins, bool mock,
                                       Host host, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_skinService(skins)
    , m_mock(mock)
    , m_host(std::move(host))
{
}

QStringList AccountsController::secrets() const
{
    // The current account is added separately from the list, so its tokens are covered even when
    // its list entry is absent or holds other ones. Duplicates and empty strings can occur in the
    // result.
    QStringList secrets = {m_current.accessToken, m_current.msRefreshToken};
    for (const Account &known : m_accounts)
        secrets << known.accessToken << known.msRefreshToken;
    return secrets;
}

QString AccountsController::refusal() const
{
    // Without a hook set, changes are allowed.
    return changeRefusal ? changeRefusal() : QString();
}

void AccountsController::reload()
{
    // The list and current account in memory go into the merge along with the store and the
    // setting, because tokens held for this run may not be in the store.
    const AccountSelection selection =
        mergeReloadedAccounts(m_accounts, m_current, Accounts::load(), Settings::activeAccount());
    m_accounts = selection.accounts;
    m_current = selection.current;
}

void AccountsController::signIn()
{
    // The browser already waits for the player: a second sign-in is no failure, and the wait's
    // words and lock stay as they are.
    if (m_signInWaiting) {
        emit toastRequested(tr("Sign-in already in progress. Finish it in your browser."));
        emit consoleLine(u"Sign-in already in progress; the browser still waits for it"_s);
        return;
    }
    const QString waiting = tr("Waiting for Microsoft sign-in…");
    // The flag and the hold are set before the service is called, so the callback finds both in
    // place however soon it comes.
    m_signInWaiting = true;
    m_signInHold = m_host.hold(waiting);
    emit signInWaiting(true);
    emit statusChanged(waiting, StatusKind::Working);
    emit consoleLine(u"Waiting for Microsoft sign-in in your browser"_s);
    m_auth.signIn([this, alive = QPointer<AccountsController>(this)](
                      bool ok, const Account &signedIn, bool saved, const QString &error) {
        // The reply may come after this object is gone; the QPointer is then null and no member
        // may be touched.
        if (!alive)
            return;
        m_signInWaiting = false;
        // The field goes back to noHold in the same step that hands the hold over, so one hold is
        // not released twice. This comes before finishSignIn, so the result's status text follows
        // the end of the wait.
        m_host.release(std::exchange(m_signInHold, BusyLocks::noHold));
        emit signInWaiting(false);
        finishSignIn(ok, signedIn, saved, error);
    });
}

void AccountsController::finishSignIn(bool ok, const Account &signedIn, bool saved,
                                      const QString &error)
{
    if (!ok) {
        // The player is waiting for this sign-in: say why it ended everywhere they may look.
        const QString text = signInFailureText(error);
        emit statusChanged(text, StatusKind::Error);
        emit toastRequested(text);
        emit consoleLine(text);
        return;
    }
    // A launch under way is refreshing its player's session and would write that player back
    // over this one: the new account waits in the list until the launch is over.
    if (!refusal().isEmpty()) {
        // A later sign-in that finishes during the same refusal replaces the one held here.
        m_heldSignIn = HeldSignIn{signedIn, saved};
        reload();
        // Takes just the list from the selection and drops its choice of current account, so the
        // player being launched stays current.
        m_accounts = withSignedInAccount({m_accounts, m_current}, signedIn).accounts;
        emit accountsChanged();
        const QString text =
            tr("Signed in as %1. A game is still starting; %1 takes over once it has.")
                .arg(signedIn.name);
        emit toastRequested(text);
        emit consoleLine(u"Signed in as %1; switching once the launch is over"_s.arg(signedIn.name));
        return;
    }
    // Set before reload, which merges from m_current. The account is then put in once more below,
    // since a store whose save failed may not contain it.
    m_current = signedIn;
    reload();
    const AccountSelection selection = withSignedInAccount({m_accounts, m_current}, signedIn);
    m_accounts = selection.accounts;
    m_current = selection.current;

    emit accountsChanged();
    // Runs after m_current is final: loadSkin works on the current account, and fetchFaces skips
    // that account's download because loadSkin has requested it.
    loadSkin(true);
    fetchFaces();
    emit playerChanged();
    if (saved) {
        emit statusChanged(tr("Signed in as %1").arg(signedIn.name), StatusKind::Done);
        emit consoleLine(u"Signed in as %1"_s.arg(signedIn.name));
    } else {
        const QString text = tr("Signed in as %1, but the account couldn't be saved for next time")
                                 .arg(signedIn.name);
        emit statusChanged(text, StatusKind::Error);
        emit toastRequested(text);
        emit consoleLine(
            u"Signed in as %1; the account list could not be saved"_s.arg(signedIn.name));
    }
    // Comes after the success status, so that a failure to write the setting has the last word on
    // the status line.
    rememberCurrent();
    emit this->signedIn();
}

void AccountsController::applyHeldSignIn()
{
    // Can be called at any time: with nothing held, or while changes are still refused, it leaves
    // the held sign-in as it is.
    if (!m_heldSignIn || !refusal().isEmpty())
        return;
    // Emptied before finishSignIn runs, which may fill the field again if changes are refused by
    // then.
    const HeldSignIn held = *std::exchange(m_heldSignIn, std::nullopt);
    finishSignIn(true, held.account, held.saved, QString());
}

void AccountsController::switchTo(const QString &uuid)
{
    const auto found = std::find_if(m_accounts.cbegin(), m_accounts.cend(),
                                    [&uuid](const Account &listed) { return listed.uuid == uuid; });
    // An unknown uuid is ignored without a message, even while changes are refused.
    if (found == m_accounts.cend())
        return;
    if (const QString refused = refusal(); !refused.isEmpty()) {
        emit toastRequested(refused);
        return;
    }
    // A copy, so the current account doesn't depend on the list entry, which a slot of the signals
    // below could cause to be replaced.
    m_current = *found;
    emit playerChanged();
    emit statusChanged(tr("Ready"), StatusKind::Hidden);
    emit accountsChanged();
    if (!m_mock)
        loadSkin(true);
    emit statusChanged(tr("Switched to %1").arg(m_current.name), StatusKind::Done);
    rememberCurrent();
}

void AccountsController::useForThisRun(const Account &account)
{
    const AccountSelection selection = withSignedInAccount({m_accounts, m_current}, account);
    m_accounts = selection.accounts;
    m_current = selection.current;
    emit accountsChanged();
    emit playerChanged();
}

void AccountsController::remove(const QString &uuid)
{
    // Looked up first because the entry is gone from the list by the time the closing toast names
    // it.
    const QString name = accountDisplayName(m_accounts, uuid);
    if (const QString refused = refusal(); !refused.isEmpty()) {
        emit toastRequested(refused);
        return;
    }
    bool removed = true;
    if (!m_mock) {
        // Without a confirmation hook nothing is removed, just as when the player declines.
        if (!confirmRemoval || !confirmRemoval(name))
            return;
        const bool written = Accounts::remove(uuid);
        reload();
        // A successful write is not enough: the account must also be missing from the reloaded
        // list before the toast says it was removed.
        removed = written && !containsAccount(m_accounts, uuid);
    } else {
        m_accounts.removeIf([&uuid](const Account &listed) { return listed.uuid == uuid; });
        // Removing the current account moves on to the first one left, or to an empty account when
        // the list runs out, which counts as signed out below.
        if (m_current.uuid == uuid)
            m_current = m_accounts.isEmpty() ? Account() : m_accounts.constFirst();
    }
    const bool signedIn = isSignedIn(m_current);
    emit accountsChanged();
    if (!signedIn) {
        applyDefaultSkin();
        emit playerChanged();
        emit statusChanged(tr("Ready"), StatusKind::Hidden);
    } else if (!m_mock) {
        loadSkin(true);
    }
    emit toastRequested(removed ? tr("Removed %1").arg(name) : tr("Couldn't remove %1").arg(name));
    if (signedIn)
        rememberCurrent();
}

void AccountsController::rememberCurrent()
{
    QString error;
    if (Settings::setActiveAccount(m_current.uuid, &error))
        return;
    // The choice holds for this run; the player learns the next start may not keep it.
    const QString text = tr("Couldn't save your settings: %1").arg(error);
    emit statusChanged(text, StatusKind::Error);
    emit consoleLine(text);
}

void AccountsController::adoptRefreshed(const Account &refreshed)
{
    m_current = refreshed;
    // Replaces matching entries in place; an account that isn't listed is not added, and no signal
    // is sent.
    for (Account &listed : m_accounts)
        if (listed.uuid == refreshed.uuid)
            listed = refreshed;
}

void AccountsController::loadSkin(bool fetch)
{
    if (!isSignedIn(m_current))
        return;
    QImage skin;
    bool slim = false;
    // The service's cache comes first, then the skin remembered in this run, then the built-in
    // one, so something is shown before any download ends.
    if (SkinService::cached(m_current.uuid, &skin, &slim))
        applySkin(skin, slim);
    else if (m_skins.contains(m_current.uuid))
        applySkin(m_skins.value(m_current.uuid), m_slim.value(m_current.uuid));
    else
        applyDefaultSkin(); // never the previous player's skin on this player
    if (!fetch)
        return;
    // Copied for the reply to compare with, since the player may have switched accounts by then.
    const QString uuid = m_current.uuid;
    // An expired token is replaced by an empty string. If the fetch fails, the skin chosen above
    // stays on show.
    m_skinService.fetchForAccount(
        uuid, m_current.hasValidMinecraftToken() ? m_current.accessToken : QString(),
        [this, uuid, alive = QPointer<AccountsController>(this)](bool ok, const QImage &image,
                                                                 bool isSlim) {
            // A reply for an account that is no longer current must not reach the views.
            if (alive && ok && m_current.uuid == uuid)
                applySkin(image, isSlim);
        });
}

void AccountsController::showMockAccounts(const QList<Account> &accounts,
                                          const QHash<QString, QImage> &skins)
{
    if (!m_mock)
        return;
    m_accounts = accounts;
    // An empty list gives a default Account here, not an out-of-range access.
    m_current = accounts.value(0);
    m_skins = skins;
    // isSlim reads a missing entry as false, so the replaced skins count as not slim.
    m_slim.clear();
}

void AccountsController::applySkin(const QImage &skin, bool slim)
{
    if (skin.isNull())
        return;
    // When signed out the skin is still shown, but it isn't filed under an account and no face is
    // announced.
    const bool ownFace = isSignedIn(m_current);
    if (ownFace) {
        m_skins.insert(m_current.uuid, skin);
        m_slim.insert(m_current.uuid, slim);
    }
    showSkin(skin, slim);
    if (ownFace)
        emit facesChanged();
}

void AccountsController::applyDefaultSkin()
{
    // Goes straight to showSkin, so the built-in skin isn't stored as the account's own and
    // hasSkin doesn't change.
    const QImage skin = builtInSkin();
    if (!skin.isNull())
        showSkin(skin, false);
}

void AccountsController::showSkin(const QImage &skin, bool slim)
{
    // Stored before the signal, so a slot that asks for shownSkin gets the skin being announced.
    m_shownSkin = skin;
    m_shownSkinSlim = slim;
    emit skinShown(skin, slim);
}

void AccountsController::fetchFaces()
{
    if (m_mock)
        return;
    // The const view keeps the range-for from detaching the implicitly shared list, which would
    // copy it.
    for (const Account &listed : std::as_const(m_accounts)) {
        QImage skin;
        bool slim = false;
        // Cached skins enter the maps without a signal; facesChanged here follows downloaded ones.
        if (SkinService::cached(listed.uuid, &skin, &slim)) {
            m_skins.insert(listed.uuid, skin);
            m_slim.insert(listed.uuid, slim);
        }
        if (listed.uuid == m_current.uuid)
            continue; // loadSkin looks after the current account
        const QString uuid = listed.uuid;
        // Other accounts are fetched without their tokens. The reply needs no check against the
        // current account, since it is filed under its own uuid and doesn't touch the skin on
        // show.
        m_skinService.fetchForAccount(uuid, QString(),
                                      [this, uuid, alive = QPointer<AccountsController>(this)](
                                          bool ok, const QImage &image, bool isSlim) {
                                          if (!alive || !ok)
                                              return;
                                          m_skins.insert(uuid, image);
                                          m_slim.insert(uuid, isSlim);
                                          emit facesChanged();
                                      });
    }
}

QPixmap AccountsController::face(const Account &account, int size) const
{
    QImage skin = m_skins.value(account.uuid);
    // An account without a stored skin gets a null image from the lookup and is drawn with the
    // built-in face.
    if (skin.isNull())
        skin = builtInSkin();
    return faceFromSkin(skin, size, size < 40 ? 8 : 13);
}
