#pragma once

#include "core/Account.h"

#include <QList>
#include <QString>

// Which accounts the window lists and which one is current, worked out from the account store
// without touching widgets, settings or files. The store keeps no access tokens, so every
// reload carries the tokens of this run over from the previous in-memory list.

// True when the account stands for a signed-in player: both uuid and name are known.
bool isSignedIn(const Account &account);

struct AccountSelection {
    QList<Account> accounts; // in store order
    Account current;         // empty when signed out
};

// The freshly loaded list with the in-memory tokens of previous and current carried over (the
// current account's token wins over an older one of its list entry), the current account being
// the loaded entry of activeUuid, else the first loaded account, else none.
AccountSelection mergeReloadedAccounts(const QList<Account> &previous, const Account &current,
                                       const QList<Account> &loaded, const QString &activeUuid);

// After a sign-in: the signed-in account (with its new token) is current. When the store did
// not take it, it joins the list in memory only, so the window never falls back to someone else.
AccountSelection withSignedInAccount(AccountSelection reloaded, const Account &signedIn);

// True when the list holds an account with this uuid.
bool containsAccount(const QList<Account> &accounts, const QString &uuid);

// The name of the listed account with this uuid (the last one, should there be several), else
// the uuid itself, so a message always names something.
QString accountDisplayName(const QList<Account> &accounts, const QString &uuid);
