/*
 * Pins down three short texts built from project data: a shortened count, an age in words and a
 * list of category chips. Each has a table slot and a checking slot that QTest runs once per row.
 * The rows sit mostly at the edges where a unit, a rounding or a limit changes, so moving such an
 * edge in the formatting code means changing the rows on both sides of it.
 */
#include "ui/logic/ResultCardTexts.h"

#include <QTest>

using namespace Qt::StringLiterals;

class ResultCardTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void compactCounts_data();
    void compactCounts();
    void ages_data();
    void ages();
    void chips_data();
    void chips();
};

// A wrong unit or rounding makes a popular project look ten times smaller or larger.
void ResultCardTextsTest::compactCounts_data()
{
    // Rows spell out qint64 because QTest requires the streamed type to match the column type; a
    // plain int would not.
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << u"0"_s;
    QTest::newRow("below a thousand") << qint64(999) << u"999"_s;
    QTest::newRow("thousand") << qint64(1000) << u"1.0k"_s;
    QTest::newRow("1234") << qint64(1234) << u"1.2k"_s;
    // 9.999 rounds to 10.0 but keeps its decimal, since the count itself is still below 10000;
    // from 10000 on the decimal goes.
    QTest::newRow("one below ten thousand") << qint64(9999) << u"10.0k"_s;
    QTest::newRow("ten thousand") << qint64(10000) << u"10k"_s;
    QTest::newRow("12345") << qint64(12345) << u"12k"_s;
    // The unit follows the count before rounding: 999.999 thousand becomes 1000k, not 1.0M.
    QTest::newRow("one below a million") << qint64(999999) << u"1000k"_s;
    QTest::newRow("1.23 million") << qint64(1230000) << u"1.2M"_s;
    QTest::newRow("one below ten million") << qint64(9999999) << u"10.0M"_s;
    QTest::newRow("12.3 million") << qint64(12300000) << u"12M"_s;
    // The count exceeds 4294967295, so a 32-bit step on the way would change it. Millions stay the
    // largest unit.
    QTest::newRow("past 32 bits") << qint64(5000000000) << u"5000M"_s;
}

void ResultCardTextsTest::compactCounts()
{
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(formatCompactCount(count), text);
}

// Ages count midnights from a fixed now, so the card reads the same all day.
void ResultCardTextsTest::ages_data()
{
    const QDateTime now(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);
    // Keeps the time at 10:00, so daysAgo(30) is 2026-11-15T10:00:00.000Z and lies exactly 30
    // midnights back.
    const auto daysAgo = [now](int days) {
        return now.addDays(-days).toString(Qt::ISODateWithMs);
    };
    QTest::addColumn<QString>("iso");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("text");
    QTest::newRow("earlier today") << u"2026-12-15T01:00:00.000Z"_s << now << u"today"_s;
    QTest::newRow("in the future") << u"2027-01-02T00:00:00.000Z"_s << now << u"today"_s;
    // Only ten hours and one second before now, yet one midnight lies between, so it is not
    // "today".
    QTest::newRow("late yesterday") << u"2026-12-14T23:59:59.000Z"_s << now << u"yesterday"_s;
    QTest::newRow("30 days") << daysAgo(30) << now << u"30 days ago"_s;
    // Months fit a division by 30 rounded down: 45 gives 1, 60 gives 2, 364 gives 12. Years fit
    // 365 in the same way: 800 gives 2.
    QTest::newRow("31 days") << daysAgo(31) << now << u"1 month ago"_s;
    QTest::newRow("45 days") << daysAgo(45) << now << u"1 month ago"_s;
    QTest::newRow("60 days") << daysAgo(60) << now << u"2 months ago"_s;
    QTest::newRow("364 days") << daysAgo(364) << now << u"12 months ago"_s;
    QTest::newRow("400 days") << daysAgo(400) << now << u"1 year ago"_s;
    QTest::newRow("800 days") << daysAgo(800) << now << u"2 years ago"_s;
    QTest::newRow("microseconds as Modrinth writes them")
        << u"2026-12-10T08:30:00.123456Z"_s << now << u"5 days ago"_s;
    QTest::newRow("no milliseconds") << u"2026-12-13T08:30:00Z"_s << now << u"2 days ago"_s;
    // A date that cannot be read gives an empty text, not "today".
    QTest::newRow("unreadable") << u"last week"_s << now << QString();
    QTest::newRow("missing") << QString() << now << QString();
}

void ResultCardTextsTest::ages()
{
    QFETCH(QString, iso);
    QFETCH(QDateTime, now);
    QFETCH(QString, text);
    QCOMPARE(formatRelativeDays(iso, now), text);
}

// Loader names on every card would crowd out what tells projects apart.
void ResultCardTextsTest::chips_data()
{
    QTest::addColumn<QJsonArray>("categories");
    QTest::addColumn<QStringList>("chips");
    // The limit counts what is left after skipping: without fabric and iris five remain, and
    // storage is dropped as the fifth.
    QTest::newRow("loaders skipped, four at most")
        << QJsonArray{u"fabric"_s, u"game-mechanics"_s, u"utility"_s, u"iris"_s, u"library"_s,
                      u"optimization"_s, u"storage"_s}
        << QStringList{u"Game mechanics"_s, u"Utility"_s, u"Library"_s, u"Optimization"_s};
    QTest::newRow("only loaders") << QJsonArray{u"minecraft"_s, u"vanilla"_s, u"canvas"_s}
                                  << QStringList();
    QTest::newRow("not strings and empty ones")
        << QJsonArray{42, QString(), u"worldgen"_s} << QStringList{u"Worldgen"_s};
}

void ResultCardTextsTest::chips()
{
    QFETCH(QJsonArray, categories);
    QFETCH(QStringList, chips);
    QCOMPARE(categoryChips(categories), chips);
}

QTEST_GUILESS_MAIN(ResultCardTextsTest)
#include "tst_resultcardtexts.moc"
