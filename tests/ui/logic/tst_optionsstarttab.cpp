/*
 * Checks how a text value picks the tab the options open on: each row pairs a text with the tab
 * index expected from seven tabs.
 */
#include "ui/logic/OptionsStartTab.h"

#include <QTest>

using namespace Qt::StringLiterals;

class OptionsStartTabTest : public QObject
{
    Q_OBJECT

private slots:
    void startTabFromTheVariable_data();
    void startTabFromTheVariable();
};

// Anything but a whole number from 0 to below the tab count opens General.
void OptionsStartTabTest::startTabFromTheVariable_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("tab");
    QTest::newRow("Network") << u"3"_s << 3;
    QTest::newRow("first") << u"0"_s << 0;
    QTest::newRow("last") << u"6"_s << 6;
    QTest::newRow("one past the last") << u"7"_s << 0;
    QTest::newRow("negative") << u"-1"_s << 0;
    QTest::newRow("trailing letter") << u"2x"_s << 0;
    QTest::newRow("hexadecimal") << u"0x3"_s << 0;
    QTest::newRow("empty") << QString() << 0;
    // This is 2^32 + 3, so a parser that cut it to 32 bits would read 3 and open a valid tab.
    QTest::newRow("beyond 32 bits") << u"4294967299"_s << 0;
}

void OptionsStartTabTest::startTabFromTheVariable()
{
    QFETCH(QString, value);
    QFETCH(int, tab);
    // With a count of 7 the valid indexes run from 0 to 6.
    QCOMPARE(optionsStartTab(value, 7), tab);
}

QTEST_GUILESS_MAIN(OptionsStartTabTest)
#include "tst_optionsstarttab.moc"
