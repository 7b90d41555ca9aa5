// The window's account list: tokens that live only in memory survive a reload, and the current
// account follows the active-account setting with a sound fallback.
#include "ui/logic/AccountSelection.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Account)

namespace {

const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);
const QDateTime earlier = QDateTime::currentDateTimeUtc().addSecs(600);

Account stored(const QString &uuid, const QString &name)
{
    return Account{uuid, name, {}, {}, u"refresh-"_s + name};
}

Account withToken(Account account, const QString &token, const QDateTime &expiry)
{
    account.accessToken = token;
    account.accessTokenExpiry = expiry;
    return account;
}

const Account alex = stored(u"a1"_s, u"Alex"_s);
const Account brook = stored(u"b2"_s, u"Brook"_s);

// "uuid:token" per account, so one string shows the list and what it carries.
QString describe(const QList<Account> &accounts)
{
    QStringList parts;
    for (const Account &account : accounts)
        parts << account.uuid + u':' + account.accessToken;
    return parts.join(u',');
}

} // namespace

class AccountSelectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reload_data()
    {
        QTest::addColumn<QList<Account>>("previous");
        QTest::addColumn<Account>("current");
        QTest::addColumn<QList<Account>>("loaded");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("list");        // describe() of the result
        QTest::addColumn<QString>("currentUuid"); // empty: signed out
        QTest::addColumn<QString>("currentToken");

        QTest::newRow("empty store signs out")
            << QList<Account>{withToken(alex, u"t"_s, later)} << withToken(alex, u"t"_s, later)
            << QList<Account>{} << u"a1"_s << QString() << QString() << QString();
        QTest::newRow("active uuid not stored: the first stored")
            << QList<Account>{} << Account() << QList<Account>{alex, brook} << u"zz"_s
            << u"a1:,b2:"_s << u"a1"_s << QString();
        QTest::newRow("no active setting: the first stored")
            << QList<Account>{} << Account() << QList<Account>{brook, alex} << QString()
            << u"b2:,a1:"_s << u"b2"_s << QString();
        QTest::newRow("active uuid picks its entry")
            << QList<Account>{} << Account() << QList<Account>{alex, brook} << u"b2"_s
            << u"a1:,b2:"_s << u"b2"_s << QString();
        QTest::newRow("current token survives and beats the list's older one")
            << QList<Account>{withToken(alex, u"old"_s, earlier)}
            << withToken(alex, u"new"_s, later) << QList<Account>{alex, brook} << u"a1"_s
            << u"a1:new,b2:"_s << u"a1"_s << u"new"_s;
        QTest::newRow("token of a listed account that is not current survives")
            << QList<Account>{alex, withToken(brook, u"tb"_s, later)} << alex
            << QList<Account>{alex, brook} << u"a1"_s << u"a1:,b2:tb"_s << u"a1"_s << QString();
        QTest::newRow("an empty token never wipes a kept one")
            << QList<Account>{withToken(alex, u"kept"_s, later)} << alex
            << QList<Account>{alex} << u"a1"_s << u"a1:kept"_s << u"a1"_s << u"kept"_s;
        QTest::newRow("removed account's token goes with it")
            << QList<Account>{withToken(alex, u"t"_s, later), brook}
            << withToken(alex, u"t"_s, later) << QList<Account>{brook} << u"a1"_s << u"b2:"_s
            << u"b2"_s << QString();
    }

    // Catches tokens lost on reload and a current account chosen from the wrong place.
    void reload()
    {
        QFETCH(QList<Account>, previous);
        QFETCH(Account, current);
        QFETCH(QList<Account>, loaded);
        QFETCH(QString, active);
        QFETCH(QString, list);
        QFETCH(QString, currentUuid);
        QFETCH(QString, currentToken);

        const AccountSelection result = mergeReloadedAccounts(previous, current, loaded, active);
        QCOMPARE(describe(result.accounts), list);
        QCOMPARE(result.current.uuid, currentUuid);
        QCOMPARE(result.current.accessToken, currentToken);
        QCOMPARE(isSignedIn(result.current), !currentUuid.isEmpty());
        if (!currentToken.isEmpty())
            QCOMPARE(result.current.accessTokenExpiry, later);
    }

    void signedInAccount_data()
    {
        QTest::addColumn<QList<Account>>("loaded");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("currentIndex");

        QTest::newRow("stored: its entry takes the new token")
            << QList<Account>{alex, brook} << u"a1:,b2:fresh"_s << 1;
        QTest::newRow("not stored, other accounts: joins in memory, stays current")
            << QList<Account>{alex} << u"a1:,b2:fresh"_s << 1;
        QTest::newRow("not stored, empty store") << QList<Account>{} << u"b2:fresh"_s << 0;
    }

    // Catches a sign-in that quietly makes someone else current when the store failed.
    void signedInAccount()
    {
        QFETCH(QList<Account>, loaded);
        QFETCH(QString, list);
        QFETCH(int, currentIndex);

        const Account signedIn = withToken(brook, u"fresh"_s, later);
        const AccountSelection reloaded = mergeReloadedAccounts({}, Account(), loaded, u"b2"_s);
        const AccountSelection result = withSignedInAccount(reloaded, signedIn);
        QCOMPARE(describe(result.accounts), list);
        QCOMPARE(result.current.uuid, u"b2"_s);
        QCOMPARE(result.current.accessToken, u"fresh"_s);
        QCOMPARE(result.accounts.at(currentIndex).uuid, u"b2"_s);
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("name");
        QTest::newRow("listed") << u"b2"_s << u"Brook"_s;
        QTest::newRow("not listed: the uuid itself") << u"c3"_s << u"c3"_s;
    }

    void displayName()
    {
        QFETCH(QString, uuid);
        QFETCH(QString, name);
        QCOMPARE(accountDisplayName({alex, brook}, uuid), name);
        QCOMPARE(containsAccount({alex, brook}, uuid), name != uuid);
    }
};

QTEST_GUILESS_MAIN(AccountSelectionTest)
#include "tst_accountselection.moc"
