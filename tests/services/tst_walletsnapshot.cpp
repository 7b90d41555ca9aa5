// How the store's wallet object becomes a snapshot: types the store may get wrong, the avatar
// address and the coin change.
#include "services/WalletSnapshot.h"

#include <QJsonDocument>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// JSON that doesn't parse gives a null document, whose object is empty. A typo in a test's literal
// therefore shows up as missing values and not as a parse error.
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Qt Test runs the private slots. A slot with a partner of the same name ending in _data runs once
// per row of that partner's table, and QTEST compares a value with the named column of the current
// row. Renaming one half of such a pair, or a column in just one place, breaks the link between
// them.
class WalletSnapshotTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a full wallet object read into the wrong fields.
    void fullObject()
    {
        // The last argument is the previous coin count. With 0 there, the change equals the whole
        // balance, 1240. The object also carries a key, extra, that none of the checks below look
        // at.
        const WalletSnapshot snapshot = WalletSnapshot::fromJson(
            parse(
                "{\"account\":{\"name\":\"Wren\",\"picture\":\"https://cdn.example/w.png\","
                "\"via\":[\"discord\",\"email\"]},\"coins\":1240,"
                "\"plus\":{\"active\":true,\"plan\":\"plus-yearly\"},\"owned\":[\"cape\",\"hat\"],"
                "\"why\":\"purchase\",\"extra\":1}"),
            0);
        QVERIFY(snapshot.valid);
        QCOMPARE(snapshot.name, u"Wren"_s);
        QCOMPARE(snapshot.picture, u"https://cdn.example/w.png"_s);
        QCOMPARE(snapshot.via, (QStringList{u"discord"_s, u"email"_s}));
        QCOMPARE(snapshot.coins, 1240);
        QVERIFY(snapshot.plusActive);
        QCOMPARE(snapshot.plan, u"plus-yearly"_s);
        QCOMPARE(snapshot.owned, (QStringList{u"cape"_s, u"hat"_s}));
        QCOMPARE(snapshot.why, u"purchase"_s);
        QCOMPARE(snapshot.coinsDelta, 1240);
    }

    // Catches values of the wrong type turning into garbage instead of empty, false or 0, and
    // an avatar fetched over plain http.
    void wrongTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("coins");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("plusActive");
        QTest::addColumn<QStringList>("via");
        // A fraction is not rounded or cut to 12: the whole value falls back to 0.
        QTest::newRow("fraction") << QByteArray("{\"coins\":12.5}") << 0 << QString() << false
                                  << QStringList();
        QTest::newRow("string coins")
            << QByteArray("{\"coins\":\"12\"}") << 0 << QString() << false << QStringList();
        // 1e12 is a whole number but lies beyond the int range, which ends at 2147483647. It has
        // to read as 0, not as the nearest int.
        QTest::newRow("too large")
            << QByteArray("{\"coins\":1e12}") << 0 << QString() << false << QStringList();
        // A negative balance is a valid int and has to come through unchanged, so the fallback to
        // 0 is for unusable values only.
        QTest::newRow("negative") << QByteArray("{\"coins\":-5}") << -5 << QString() << false
                                  << QStringList();
        QTest::newRow("http picture")
            << QByteArray("{\"account\":{\"picture\":\"http://cdn.example/w.png\"}}") << 0
            << QString() << false << QStringList();
        // The https check is expected to be case-sensitive: an upper-case scheme is dropped just
        // like plain http.
        QTest::newRow("upper-case scheme")
            << QByteArray("{\"account\":{\"picture\":\"HTTPS://cdn.example/w.png\"}}") << 0
            << QString() << false << QStringList();
        QTest::newRow("plus active as text") << QByteArray("{\"plus\":{\"active\":\"true\"}}") << 0
                                             << QString() << false << QStringList();
        // A wrong entry keeps its place as an empty string, so the list still has two items.
        // Dropping the entry would fail this row.
        QTest::newRow("via with a number")
            << QByteArray("{\"account\":{\"via\":[\"email\",3]}}") << 0 << QString() << false
            << QStringList{u"email"_s, QString()};
    }
    void wrongTypes()
    {
        QFETCH(QByteArray, json);
        const WalletSnapshot snapshot = WalletSnapshot::fromJson(parse(json), 0);
        QTEST(snapshot.coins, "coins");
        QTEST(snapshot.picture, "picture");
        QTEST(snapshot.plusActive, "plusActive");
        QTEST(snapshot.via, "via");
    }

    // Catches the change being computed against the wrong snapshot.
    void coinsDelta()
    {
        const WalletSnapshot first = WalletSnapshot::fromJson(parse("{\"coins\":1240}"), 0);
        // Each snapshot gets the coins of the one before it: 1250 - 1240 = 10, then 1000 - 1250 =
        // -250. Passing first.coins to the third would give -240 and be noticed.
        const WalletSnapshot second =
            WalletSnapshot::fromJson(parse("{\"coins\":1250}"), first.coins);
        const WalletSnapshot third =
            WalletSnapshot::fromJson(parse("{\"coins\":1000}"), second.coins);
        QCOMPARE(first.coinsDelta, 1240);
        QCOMPARE(second.coinsDelta, 10);
        QCOMPARE(third.coinsDelta, -250);
    }

    // Catches the change wrapping round when the store jumps between the ends of the range.
    void coinsDeltaAtTheEnds_data()
    {
        QTest::addColumn<int>("previous");
        QTest::addColumn<QByteArray>("wallet");
        QTest::addColumn<int>("coins");
        QTest::addColumn<int>("delta");
        constexpr int lowest = std::numeric_limits<int>::min();
        constexpr int highest = std::numeric_limits<int>::max();
        // The true difference is 2147483647 + 2147483648 = 4294967295, which no int holds, so the
        // change has to stop at the highest int.
        QTest::newRow("lowest to highest")
            << lowest << QByteArray("{\"coins\":2147483647}") << highest << highest;
        QTest::newRow("highest to lowest")
            << highest << QByteArray("{\"coins\":-2147483648}") << lowest << lowest;
        // The change is exactly -2147483648, the lowest int, so this one fits without being
        // limited.
        QTest::newRow("zero to lowest")
            << 0 << QByteArray("{\"coins\":-2147483648}") << lowest << lowest;
        // 0 minus the lowest int is 2147483648, one more than an int can hold, so the result is
        // the highest int.
        QTest::newRow("lowest to zero") << lowest << QByteArray("{\"coins\":0}") << 0 << highest;
        // The unusable balance becomes 0 first and the change is worked out from that: 0 - (-5) =
        // 5.
        QTest::newRow("one past the top reads as 0")
            << -5 << QByteArray("{\"coins\":2147483648}") << 0 << 5;
    }

    void coinsDeltaAtTheEnds()
    {
        QFETCH(int, previous);
        QFETCH(QByteArray, wallet);
        const WalletSnapshot snapshot = WalletSnapshot::fromJson(parse(wallet), previous);
        QTEST(snapshot.coins, "coins");
        QTEST(snapshot.coinsDelta, "delta");
    }
};

// Needs no display, since the guiless main creates a QCoreApplication. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(WalletSnapshotTest)
#include "tst_walletsnapshot.moc"
