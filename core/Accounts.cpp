/*
 * Reads and rewrites one JSON object whose "accounts" array holds an object per account. Both
 * upsert and remove load the list, alter that copy and pass it to save, so two changes must not
 * overlap: the later write would drop the earlier edit.
 */
#include "core/Accounts.h"

#include "core/JsonFile.h"
#include "core/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace Accounts {

QString path()
{
    return Paths::dataFile(u"accounts.json"_s);
}

QList<Account> load()
{
    // No value from the read, a missing key or a value that is no array all end as an empty array,
    // so the loop runs zero times.
    const QJsonArray stored =
        readJsonFile(path()).value_or(QJsonObject()).value("accounts"_L1).toArray();
    QList<Account> accounts;
    for (const QJsonValue &element : stored) {
        const QJsonObject object = element.toObject();
        Account account;
        account.uuid = object.value("uuid"_L1).toString();
        account.name = object.value("name"_L1).toString();
        account.msRefreshToken = object.value("msRefreshToken"_L1).toString();
        // An element that is no object has neither field and is dropped here too; an empty refresh
        // token does not drop the account.
        if (!account.uuid.isEmpty() && !account.name.isEmpty())
            accounts.append(account);
    }
    return accounts;
}

bool save(const QList<Account> &accounts, QString *error)
{
    QJsonArray stored;
    for (const Account &account : accounts) {
        stored.append(QJsonObject{{"uuid"_L1, account.uuid},
                                  {"name"_L1, account.name},
                                  {"msRefreshToken"_L1, account.msRefreshToken}});
    }
    const QString file = path();
    if (writeJsonFile(file, QJsonObject{{"accounts"_L1, stored}}, Platform::FileAccess::OwnerOnly,
                      error))
        return true;
    // The old file stays; it holds tokens too, so at least keep it private.
    if (QFileInfo(file).isFile())
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return false;
}

bool upsert(const Account &account, QString *error)
{
    QList<Account> accounts = load();
    bool found = false;
    // No break at a match: load lets duplicate uuids through, and each must take the new values.
    for (Account &stored : accounts) {
        if (stored.uuid == account.uuid) {
            stored = account;
            found = true;
        }
    }
    if (!found)
        accounts.append(account);
    return save(accounts, error);
}

bool remove(const QString &uuid, QString *error)
{
    QList<Account> accounts = load();
    // Without a match the unchanged list is still written, so the result tells of the write, not
    // of a find.
    accounts.removeIf([&uuid](const Account &account) { return account.uuid == uuid; });
    return save(accounts, error);
}

} // namespace Accounts
