/*
 * Merges a reloaded account list with what this run holds in memory, and answers questions about
 * such lists. mergeReloadedAccounts() runs first; its result can then go through
 * withSignedInAccount(), which puts a fresh sign-in on top. The functions work on copies and share
 * no state.
 */
#include "ui/logic/AccountSelection.h"

#include <algorithm>

bool isSignedIn(const Account &account)
{
    return !account.uuid.isEmpty() && !account.name.isEmpty();
}

AccountSelection mergeReloadedAccounts(const QList<Account> &previous, const Account &current,
                                       const QList<Account> &loaded, const QString &activeUuid)
{
    QList<Account> memory = previous;
    memory.append(current); // last, so its token beats its list entry's older one

    AccountSelection result;
    result.accounts = loaded;
    for (Account &account : result.accounts) {
        for (const Account &old : std::as_const(memory)) {
            // An entry without a token is skipped, so it can't wipe one found earlier. The loop
            // has no break: the last match wins.
            if (old.uuid != account.uuid || old.accessToken.isEmpty())
                continue;
            account.accessToken = old.accessToken;
            account.accessTokenExpiry = old.accessTokenExpiry;
        }
        // Copied after the token loop, so the current account has its token too.
        if (!activeUuid.isEmpty() && account.uuid == activeUuid)
            result.current = account;
    }
    // An active entry that lacks a name counts as signed out and also falls back to the first
    // account.
    if (!isSignedIn(result.current) && !result.accounts.isEmpty())
        result.current = result.accounts.constFirst();
    return result;
}

AccountSelection withSignedInAccount(AccountSelection reloaded, const Account &signedIn)
{
    reloaded.current = signedIn;
    bool stored = false;
    for (Account &account : reloaded.accounts) {
        if (account.uuid != signedIn.uuid)
            continue;
        account = signedIn;
        stored = true;
    }
    if (!stored)
        reloaded.accounts.append(signedIn);
    return reloaded;
}

bool containsAccount(const QList<Account> &accounts, const QString &uuid)
{
    return std::any_of(accounts.cbegin(), accounts.cend(),
                       [&uuid](const Account &account) { return account.uuid == uuid; });
}

QString accountDisplayName(const QList<Account> &accounts, const QString &uuid)
{
    QString name = uuid;
    for (const Account &account : accounts) {
        if (account.uuid == uuid)
            name = account.name;
    }
    return name;
}
