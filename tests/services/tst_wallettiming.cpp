// The wallet stream's reconnect back-off.
#include "services/WalletTiming.h"

#include <QTest>

using std::chrono::milliseconds;

class WalletTimingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a wrong doubling, a missing cap or a lost jitter: the product's delays per attempt.
    void backOff_data()
    {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("jitter");
        QTest::addColumn<int>("delay");
        // The base delay is 1000 ms doubled for each attempt after the first, so attempt n waits
        // 1000 * 2^(n-1) ms before cap and jitter.
        QTest::newRow("first") << 1 << 0 << 1000;
        QTest::newRow("first with jitter") << 1 << 499 << 1499;
        QTest::newRow("second") << 2 << 0 << 2000;
        QTest::newRow("third") << 3 << 17 << 4017;
        QTest::newRow("fourth") << 4 << 0 << 8000;
        QTest::newRow("fifth") << 5 << 499 << 16499;
        // Doubling would give 1000 * 2^5 = 32000 ms here, so this is the first attempt that the
        // 30000 ms cap changes.
        QTest::newRow("sixth capped") << 6 << 0 << 30000;
        // The jitter is added after the cap, so the total may exceed 30000.
        QTest::newRow("sixth capped with jitter") << 6 << 499 << 30499;
        QTest::newRow("hundredth") << 100 << 250 << 30250;
        QTest::newRow("huge count does not overflow") << 2147483647 << 0 << 30000;
    }
    void backOff()
    {
        QFETCH(int, attempts);
        QFETCH(int, jitter);
        QFETCH(int, delay);
        QCOMPARE(reconnectDelay(attempts, milliseconds(jitter), WalletTiming{}).count(), delay);
    }

    // Catches shortened test timings not reaching the back-off.
    void followsTheTiming()
    {
        WalletTiming fast;
        fast.firstReconnect = milliseconds(10);
        fast.reconnectStep = milliseconds(5);
        fast.maxReconnect = milliseconds(100);
        QCOMPARE(reconnectDelay(1, milliseconds(0), fast).count(), 10);
        // Two doublings of 10 ms give 40, plus 1 ms of jitter.
        QCOMPARE(reconnectDelay(3, milliseconds(1), fast).count(), 41);
        // Eight doublings would give 2560 ms, so the shortened cap of 100 applies.
        QCOMPARE(reconnectDelay(9, milliseconds(0), fast).count(), 100);
    }
};

QTEST_GUILESS_MAIN(WalletTimingTest)
#include "tst_wallettiming.moc"
