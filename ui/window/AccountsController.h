#pragma once

#include "core/Account.h"
#include "ui/logic/BusyLocks.h"
#include "ui/logic/StatusKind.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MicrosoftAuth;
class SkinService;

// The player's Microsoft accounts in the window: the list, the current account, the browser
// sign-in, switching and removal, and the skins and faces the views show for them.
//
// Owned by the main window, GUI thread only. It writes the account store and the active-account
// setting; the window shows what it announces: accountsChanged after the list or the current
// account changed, playerChanged when someone else (or nobody) is now current, skinShown for the
// skin views, facesChanged for every view of a face. A sign-in that waits for the browser holds
// the window's buttons through the Host, with its words meanwhile. In mock mode it neither fetches
// faces nor asks or writes when removing.
class AccountsController : public QObject
{
    Q_OBJECT

public:
    // What the controller asks of the window.
    struct Host {
        std::function<BusyLocks::Hold(const QString &words)> hold;
        std::function<void(BusyLocks::Hold hold)> release;
    };

    AccountsController(MicrosoftAuth &auth, SkinService &skins, bool mock, Host host,
                       QObject *parent);

    // Empty when signed out.
    const Account &current() const { return m_current; }
    const QList<Account> &list() const { return m_accounts; }
    // The tokens of every account known, to keep them out of the console.
    QStringList secrets() const;

    // A refusal for the player while the current account must not change; empty when it may.
    std::function<QString()> changeRefusal;
    // Asks the player whether to remove the named account.
    std::function<bool(const QString &name)> confirmRemoval;

    // The store again, keeping this run's tokens.
    void reload();
    // Starts the browser sign-in; while one waits, a second is refused with a toast.
    void signIn();
    bool isSignInWaiting() const { return m_signInWaiting; }
    // The sign-in's result: the account becomes current, or the failure is shown. While the
    // current account must not change, a successful sign-in is listed and held instead.
    void finishSignIn(bool ok, const Account &signedIn, bool saved, const QString &error);
    // The held sign-in, if any, becomes current now that changes are allowed again.
    void applyHeldSignIn();
    void switchTo(const QString &uuid);
    // Lists the account (in place of one with its uuid) and makes it current for this run only:
    // neither the account store nor the active-account setting is written. For the self-tests.
    void useForThisRun(const Account &account);
    void remove(const QString &uuid);
    // The current account and its list entries take the fields of a refreshed session.
    void adoptRefreshed(const Account &refreshed);
    // Mock mode only (the screenshot tours): these accounts and their skins replace the list in
    // memory and the first becomes current; nothing is written and nothing is announced.
    void showMockAccounts(const QList<Account> &accounts, const QHash<QString, QImage> &skins);

    // The current account's skin: cached at once, then fetched when fetch is set.
    void loadSkin(bool fetch);
    // A null skin changes nothing.
    void applySkin(const QImage &skin, bool slim);
    void applyDefaultSkin();
    // The skins of the listed accounts for their faces.
    void fetchFaces();
    QPixmap face(const Account &account, int size) const;
    bool hasSkin(const QString &uuid) const { return m_skins.contains(uuid); }
    bool isSlim(const QString &uuid) const { return m_slim.value(uuid); }
    // What the skin views show, for views built later; null before the first skin.
    const QImage &shownSkin() const { return m_shownSkin; }
    bool shownSkinSlim() const { return m_shownSkinSlim; }

Q_SIGNALS:
    // A sign-in waits for the browser (true) or has ended (false).
    void signInWaiting(bool waiting);
    void statusChanged(const QString &text, StatusKind kind);
    void toastRequested(const QString &text);
    void consoleLine(const QString &line);
    void accountsChanged();
    void playerChanged();
    void signedIn();
    void skinShown(const QImage &skin, bool slim);
    // A face shown for an account changed: a skin of the list came in, the current player's
    // included. Every view of a face follows this one announcement.
    void facesChanged();

private:
    void showSkin(const QImage &skin, bool slim);
    QString refusal() const;
    // Writes the current account as the active one; a failed write is shown as an error.
    void rememberCurrent();

    // A sign-in that finished while changes were refused.
    struct HeldSignIn {
        Account account;
        bool saved = false;
    };

    MicrosoftAuth &m_auth;
    SkinService &m_skinService;
    const bool m_mock;
    Host m_host;
    QList<Account> m_accounts;
    Account m_current;
    QHash<QString, QImage> m_skins;
    QHash<QString, bool> m_slim;
    QImage m_shownSkin;
    bool m_shownSkinSlim = false;
    std::optional<HeldSignIn> m_heldSignIn;
    bool m_signInWaiting = false;
    BusyLocks::Hold m_signInHold = BusyLocks::noHold;
};
