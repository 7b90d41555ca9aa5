/*
 * Checks how dotted version texts are split into numbers and how two of them are ordered. Each
 * test function runs once per row of its _data function. The parts rows set out the rules for
 * suffixes, odd parts and overflow, and the compare rows show the same rules deciding an order.
 */
#include "mods/DottedVersion.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestDottedVersion : public QObject
{
    Q_OBJECT

private slots:
    // Catches suffixes that leak into the numbers and parts that overflow or wrap.
    void parts_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QList<int>>("parts");
        QTest::newRow("plain") << u"1.21.11"_s << QList<int>{1, 21, 11};
        QTest::newRow("build metadata") << u"0.141.6+1.21.11"_s << QList<int>{0, 141, 6};
        QTest::newRow("pre-release") << u"1.0-beta.2"_s << QList<int>{1, 0};
        // The cut comes at the earlier sign: the dash belongs to what follows the plus.
        QTest::newRow("plus before dash") << u"2.1+build-7"_s << QList<int>{2, 1};
        QTest::newRow("empty parts kept") << u"1..2"_s << QList<int>{1, 0, 2};
        // A part must be a number as a whole: "3a" gives 0, not 3.
        QTest::newRow("letters count as 0") << u"1.3a.x"_s << QList<int>{1, 0, 0};
        // 2147483648 is one more than an int holds and gives 0; 2147483647 just fits.
        QTest::newRow("beyond 32 bits") << u"2147483648.2147483647"_s << QList<int>{0, 2147483647};
        QTest::newRow("empty") << QString() << QList<int>{0};
    }
    void parts()
    {
        QFETCH(QString, version);
        QFETCH(QList<int>, parts);
        QCOMPARE(dottedVersionParts(version), parts);
    }

    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("missing parts are 0") << u"1.2"_s << u"1.2.0"_s << 0;
        QTest::newRow("numeric, not textual") << u"1.10"_s << u"1.9"_s << 1;
        QTest::newRow("lower") << u"0.5.0"_s << u"0.6.0"_s << -1;
        QTest::newRow("plus suffix ignored") << u"0.141.6+1.21.11"_s << u"0.141.6"_s << 0;
        QTest::newRow("dash suffix ignored") << u"1.0-beta"_s << u"1.0"_s << 0;
        // "3a" counts as 0, so this compares 1.0 with 1.1.
        QTest::newRow("non-numeric part") << u"1.3a"_s << u"1.1"_s << -1;
        QTest::newRow("identical texts") << u"abc"_s << u"abc"_s << 0;
        QTest::newRow("longer and higher") << u"1.21.11"_s << u"1.21"_s << 1;
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(compareDottedVersions(a, b), order);
        // Swapping the sides must flip the sign exactly, so results are -1, 0 or 1.
        QCOMPARE(compareDottedVersions(b, a), -order);
    }
};

QTEST_GUILESS_MAIN(TestDottedVersion)
#include "tst_dottedversion.moc"
