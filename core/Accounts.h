#pragma once

#include "core/Account.h"

#include <QList>
#include <QString>

// The signed-in accounts in "accounts.json" of the data folder. No state in memory: every call
// reads the file, and every change writes the whole list again. The file holds refresh tokens,
// so it is written atomically and readable by its owner alone from its first byte on.
//
// GUI thread only. Failures are not reported to the player: an unreadable file reads as no
// accounts, and a failed write leaves the previous file as it was.
namespace Accounts {

QString path();

// The stored accounts in file order; entries without a uuid or a name are left out. Tokens
// are never stored, so no loaded account has a valid access token.
QList<Account> load();

// Replaces the file with exactly these accounts. True when the new file is in place; on false
// the old file is untouched and error, when given, says why.
bool save(const QList<Account> &accounts, QString *error = nullptr);

// Every stored account with account.uuid (exact comparison) takes its values; when there is
// none, account is appended.
bool upsert(const Account &account, QString *error = nullptr);

// Drops every stored account with this uuid (exact comparison).
bool remove(const QString &uuid, QString *error = nullptr);

} // namespace Accounts
