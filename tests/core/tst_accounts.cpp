// The account store: what survives a round trip through "accounts.json", who may read the file,
// and when an access token may still be used.
#include "InstanceFixtures.h"
#include "FileSizeLimit.h"
#include "TestEnvironment.h"
#include "core/Accounts.h"
#include "core/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>
#include <optional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The access token and its expiry stay at their defaults, so an account made here can't start the
// game until a test sets both.
Account account(const QString &uuid, const QString &name, const QString &refreshToken = {})
{
    Account made;
    made.uuid = uuid;
    made.name = name;
    made.msRefreshToken = refreshToken;
    return made;
}

// "uuid:name:token" per account, so a table row reads at a glance.
QStringList summaries(const QList<Account> &accounts)
{
    QStringList lines;
    for (const Account &stored : accounts)
        lines.append(stored.uuid + u':' + stored.name + u':' + stored.msRefreshToken);
    return lines;
}

// Gives 0 when the file can't be read, which no check expects, so a missing file fails the test.
// The mask drops the file type: 0100600 becomes 0600.
unsigned fileMode(const QString &path)
{
    // The word "struct" is needed, because the function stat() hides the type of the same name.
    struct stat status { };
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 0777;
}

} // namespace

class AccountsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so no row sees another's
    // accounts. The environment has to be there first, as the store's folder lies inside it.
    void init()
    {
        m_environment.emplace();
        Paths::setDataDir(m_environment->dataDir());
    }

    void cleanup() { m_environment.reset(); }

    // Catches a full disk signing the player out: the store once replaced the file with an
    // empty one and reported success.
    void fullDiskKeepsTheStoredAccounts()
    {
        QVERIFY(Accounts::upsert(account(u"a"_s, u"Alex"_s, u"token-a"_s)));
        const QByteArray before = InstanceFixtures::fileContent(Accounts::path());
        // With a limit of 0 no file can grow by a byte, which acts like a full disk. The outcome
        // comes back as bytes: "saved", or else the error text.
        const std::optional<QByteArray> report = runWithFileSizeLimit(0, [] {
            QString error;
            const bool saved = Accounts::upsert(account(u"b"_s, u"Bea"_s, u"token-b"_s), &error);
            return saved ? QByteArray("saved") : error.toUtf8();
        });
        QVERIFY(report);
        // An empty report would mean that the save failed without saying why, and that isn't
        // accepted either.
        QVERIFY(*report != "saved" && !report->isEmpty());
        QCOMPARE(InstanceFixtures::fileContent(Accounts::path()), before);
        QCOMPARE(summaries(Accounts::load()), QStringList{u"a:Alex:token-a"_s});
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        // A null array means that no file is written at all, which isn't the same as an empty
        // file. load() tells them apart with isNull().
        QTest::newRow("missing file") << QByteArray() << QStringList();
        QTest::newRow("malformed") << QByteArray("{\"accounts\": [") << QStringList();
        QTest::newRow("array at the top") << QByteArray("[]") << QStringList();
        QTest::newRow("accounts not an array")
            << QByteArray(R"({"accounts": {"uuid": "a", "name": "A"}})") << QStringList();
        // Of the seven entries only the last has both a name and a uuid. The number and the bare
        // string are skipped without spoiling the entries after them.
        QTest::newRow("entries without name or uuid dropped")
            << QByteArray(R"({"accounts": [{"uuid": "a", "name": ""}, {"uuid": "b"},
                           {"name": "C"}, {"uuid": "", "name": "D"}, 5, "x",
                           {"uuid": "e", "name": "E", "msRefreshToken": "t"}]})")
            << QStringList{u"e:E:t"_s};
        QTest::newRow("missing refresh token kept")
            << QByteArray(R"({"accounts": [{"uuid": "a", "name": "A", "extra": 1}]})")
            << QStringList{u"a:A:"_s};
        // The uuid 7 reads as empty, so that entry is dropped. The token false reads as empty too,
        // but an account may lack a token, so Bea's entry stays as "b:B:".
        QTest::newRow("non-string values read as empty")
            << QByteArray(R"({"accounts": [{"uuid": 7, "name": "A"},
                           {"uuid": "b", "name": "B", "msRefreshToken": false}]})")
            << QStringList{u"b:B:"_s};
        QTest::newRow("duplicates and case-distinct ids kept in order")
            << QByteArray(R"({"accounts": [{"uuid": "ab", "name": "One"},
                           {"uuid": "AB", "name": "Two"}, {"uuid": "ab", "name": "Three"}]})")
            << QStringList{u"ab:One:"_s, u"AB:Two:"_s, u"ab:Three:"_s};
    }

    void load()
    {
        QFETCH(QByteArray, file);
        if (!file.isNull())
            InstanceFixtures::writeFile(Accounts::path(), file);
        const QList<Account> loaded = Accounts::load();
        QTEST(summaries(loaded), "expected");
        for (const Account &stored : loaded) {
            // A loaded account can't be used to play straight away: the access token isn't stored,
            // so it has to be fetched again.
            QVERIFY(stored.accessToken.isEmpty());
            QVERIFY(!stored.accessTokenExpiry.isValid());
            QVERIFY(!stored.hasValidMinecraftToken());
        }
    }

    // Only the three stored keys reach the disk: never the access token.
    void saveWritesTheStoredKeysOnly()
    {
        Account signedIn = account(u"0123abcd"_s, u"Steve"_s, u"refresh"_s);
        signedIn.accessToken = u"secret-access"_s;
        // Good for another hour, so the token can't be missing from the file merely because it had
        // run out.
        signedIn.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(3600);
        QVERIFY(Accounts::save({signedIn, account(u"ff"_s, u"Alex"_s)}));

        const QByteArray text = InstanceFixtures::fileContent(Accounts::path());
        // Searches the raw text, so the token would be found under any key.
        QVERIFY(!text.contains("secret-access"));
        const QJsonArray stored =
            QJsonDocument::fromJson(text).object().value("accounts"_L1).toArray();
        QCOMPARE(stored.size(), 2);
        // Compares the whole object, so one key too many fails as surely as one missing.
        QCOMPARE(stored.at(0).toObject(), (QJsonObject{{"uuid"_L1, u"0123abcd"_s},
                                                       {"name"_L1, u"Steve"_s},
                                                       {"msRefreshToken"_L1, u"refresh"_s}}));
        QCOMPARE(QJsonDocument::fromJson(text).object().keys(), QStringList{u"accounts"_s});
    }

    // The file holds refresh tokens: private whatever the old file's mode was.
    void fileIsOwnerOnly()
    {
        InstanceFixtures::writeFile(Accounts::path(), R"({"accounts": []})");
        // This is mode 0644, readable by everyone. Removing an unknown id changes no account, yet
        // it must succeed and leave the file at 0600.
        QFile::setPermissions(Accounts::path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ReadGroup
                                                    | QFileDevice::ReadOther);
        QVERIFY(Accounts::remove(u"nobody"_s));
        QCOMPARE(fileMode(Accounts::path()), 0600u);

        // Now without an old file, so the mode can't come from one that was already private.
        QFile::remove(Accounts::path());
        QVERIFY(Accounts::upsert(account(u"a"_s, u"A"_s, u"t"_s)));
        QCOMPARE(fileMode(Accounts::path()), 0600u);
    }

    // A write that cannot happen loses nothing: a folder in the file's place stays with what
    // it holds.
    void failedSaveKeepsWhatWasThere()
    {
        // Writing below the store's path makes that path a folder. A file can't replace a folder,
        // so the save has to fail.
        InstanceFixtures::writeFile(Accounts::path() + u"/keep.txt"_s, "kept");
        QVERIFY(!Accounts::upsert(account(u"a"_s, u"A"_s)));
        QCOMPARE(InstanceFixtures::fileContent(Accounts::path() + u"/keep.txt"_s),
                 QByteArray("kept"));
        QVERIFY(QFileInfo(Accounts::path()).isDir());
    }

    // Accounts are written as in summaries(). The update is always named "New" with the token
    // "new", so an entry that was touched stands out.
    void upsert_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QStringList>("after");
        const QStringList stored{u"a:A:1"_s, u"b:B:2"_s, u"c:C:3"_s};
        QTest::newRow("known keeps its place")
            << stored << u"b"_s << QStringList{u"a:A:1"_s, u"b:New:new"_s, u"c:C:3"_s};
        QTest::newRow("unknown appended")
            << stored << u"d"_s << QStringList{u"a:A:1"_s, u"b:B:2"_s, u"c:C:3"_s, u"d:New:new"_s};
        QTest::newRow("other letter case is another account")
            << stored << u"B"_s << QStringList{u"a:A:1"_s, u"b:B:2"_s, u"c:C:3"_s, u"B:New:new"_s};
        // Both entries with the id "a" change and neither is dropped: the store doesn't merge
        // duplicates.
        QTest::newRow("every duplicate updated")
            << QStringList{u"a:A:1"_s, u"b:B:2"_s, u"a:A2:3"_s} << u"a"_s
            << QStringList{u"a:New:new"_s, u"b:B:2"_s, u"a:New:new"_s};
    }

    void upsert()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, uuid);
        QVERIFY(Accounts::save(parse(before)));
        QVERIFY(Accounts::upsert(account(uuid, u"New"_s, u"new"_s)));
        QTEST(summaries(Accounts::load()), "after");
    }

    void remove_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QStringList>("after");
        // Out of a, b, A, a this takes the first and the last. "A" stays, because ids are compared
        // with their letter case.
        QTest::newRow("every duplicate removed") << u"a"_s << QStringList{u"b:B:2"_s, u"A:C:3"_s};
        QTest::newRow("other letter case")
            << u"A"_s << QStringList{u"a:A:1"_s, u"b:B:2"_s, u"a:D:4"_s};
        QTest::newRow("unknown id")
            << u"z"_s << QStringList{u"a:A:1"_s, u"b:B:2"_s, u"A:C:3"_s, u"a:D:4"_s};
    }

    void remove()
    {
        QFETCH(QString, uuid);
        QVERIFY(Accounts::save(parse({u"a:A:1"_s, u"b:B:2"_s, u"A:C:3"_s, u"a:D:4"_s})));
        // Holds for the unknown id as well: having nothing to remove counts as success.
        QVERIFY(Accounts::remove(uuid));
        QTEST(summaries(Accounts::load()), "after");
    }

    void tokenValidity_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("secondsToExpiry"); // INT_MIN: no expiry
        QTest::addColumn<bool>("valid");
        // A token counts only if it has more than 60 seconds left. This row has a second to spare
        // for the test itself, and the next can't turn valid, since time only shortens what is
        // left.
        QTest::newRow("61 s before expiry") << u"token"_s << 61 << true;
        QTest::newRow("60 s before expiry") << u"token"_s << 60 << false;
        QTest::newRow("expired") << u"token"_s << -10 << false;
        QTest::newRow("invalid expiry") << u"token"_s << std::numeric_limits<int>::min() << false;
        QTest::newRow("empty token") << QString() << 3600 << false;
    }

    void tokenValidity()
    {
        QFETCH(QString, token);
        QFETCH(int, secondsToExpiry);
        Account signedIn = account(u"a"_s, u"A"_s);
        signedIn.accessToken = token;
        // The lowest int is a marker, not a time. The expiry then stays a default QDateTime, which
        // is invalid.
        if (secondsToExpiry != std::numeric_limits<int>::min())
            signedIn.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(secondsToExpiry);
        QTEST(signedIn.hasValidMinecraftToken(), "valid");
    }

private:
    // The reverse of summaries(): "a:A:1" becomes uuid "a", name "A" and token "1". Each line
    // needs both colons, even with an empty token, because at(2) requires a third part.
    static QList<Account> parse(const QStringList &summaries)
    {
        QList<Account> accounts;
        for (const QString &line : summaries) {
            const QStringList parts = line.split(u':');
            accounts.append(account(parts.at(0), parts.at(1), parts.at(2)));
        }
        return accounts;
    }

    // Optional, so that init() can build a new one for each row and cleanup() can destroy it at a
    // known time.
    std::optional<TestEnvironment> m_environment;
};

QTEST_GUILESS_MAIN(AccountsTest)
#include "tst_accounts.moc"
