// The one wait of the tours: it keeps the event loop turning, ends as soon as its condition
// holds and gives up at its limit.
#include "selftest/EventLoopWait.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

class EventLoopWaitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsWhenTheConditionHoldsOrAtTheLimit_data()
    {
        QTest::addColumn<int>("trueAfterMs"); // -1: never; 0: already true
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");

        QTest::newRow("already true returns at once") << 0 << 5000 << true << 0 << 1000;
        QTest::newRow("a timer makes it true") << 100 << 5000 << true << 90 << 2500;
        QTest::newRow("never true runs to the limit") << -1 << 300 << false << 299 << 3000;
        // A coarse timer would end this one up to 150 ms early.
        QTest::newRow("a long limit is kept") << -1 << 3000 << false << 2990 << 6000;
    }
    void endsWhenTheConditionHoldsOrAtTheLimit()
    {
        QFETCH(int, trueAfterMs);
        QFETCH(int, limitMs);
        QFETCH(bool, expected);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);

        bool flag = trueAfterMs == 0;
        QObject context;
        if (trueAfterMs > 0)
            QTimer::singleShot(trueAfterMs, &context, [&flag] { flag = true; });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(waitUntil([&flag] { return flag; }, limitMs), expected);
        QVERIFY2(clock.elapsed() >= minMs && clock.elapsed() <= maxMs,
                 QByteArray::number(clock.elapsed()).constData());
    }

    // A fixed wait lets timers run and lasts its whole time.
    void fixedWaitRunsTheEventLoop()
    {
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, &ticker, [&ticks] { ++ticks; });
        ticker.start(20);
        QElapsedTimer clock;
        clock.start();
        mockWait(250);
        QVERIFY(clock.elapsed() >= 249);
        QVERIFY(ticks >= 3);
    }
};

QTEST_MAIN(EventLoopWaitTest)
#include "tst_eventloopwait.moc"
