// The rule that tells a host that is down from one that is slow, shared by the game downloads
// and the pack installs.
#include "net/HostDelivery.h"
#include "net/LinkMeter.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Waits until ms have passed on passed.
bool waitUntil(const QElapsedTimer &passed, qint64 ms)
{
    return QTest::qWaitFor([&passed, ms] { return passed.elapsed() >= ms; }, int(ms) + 5000);
}

// Transfers that take their part of the link while it lives.
struct RunningTransfers {
    explicit RunningTransfers(int count)
        : count(count)
    {
        for (int i = 0; i < count; ++i)
            LinkMeter::transferBegins();
    }
    ~RunningTransfers()
    {
        for (int i = 0; i < count; ++i)
            LinkMeter::transferEnds();
    }
    Q_DISABLE_COPY_MOVE(RunningTransfers)

    int count;
};

} // namespace

class HostDeliveryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a host's clock started with the whole install instead of at the host's own first
    // request: a host first asked late would be given up at its first failure.
    void clockStartsAtTheHostsFirstRequest()
    {
        HostDelivery delivery;
        delivery.start(200, 50);
        delivery.begin(u"early.example"_s);
        QElapsedTimer passed;
        passed.start();
        QVERIFY(waitUntil(passed, 250));
        delivery.begin(u"late.example"_s);
        QVERIFY(!delivery.isDown(u"late.example"_s));
        QVERIFY(delivery.isDown(u"early.example"_s));
        delivery.noteDelivered(u"early.example"_s);
        QVERIFY(!delivery.isDown(u"early.example"_s));
    }

    // Catches a host's clock carried over from an earlier run: on the fresh clock that time lies
    // ahead, and a host that is down would be given up that much later.
    void startForgetsTheHostsOfAnEarlierRun()
    {
        HostDelivery delivery;
        delivery.start(200, 50);
        QElapsedTimer passed;
        passed.start();
        QVERIFY(waitUntil(passed, 250));
        delivery.begin(u"host.example"_s);
        delivery.noteDelivered(u"host.example"_s);

        delivery.start(200, 50);
        delivery.begin(u"host.example"_s);
        QVERIFY(!delivery.hasDelivered(u"host.example"_s));
        passed.restart();
        QVERIFY(waitUntil(passed, 250));
        QVERIFY(delivery.isDown(u"host.example"_s));
    }

    // Catches data counted only if it still flows when its transfer fails: a large file that
    // came for longer than the give-up time and then stalled made its host "down", and the
    // whole install ended. Data that flowed counts as it arrives; a few bytes never do, and
    // neither does a trickle on a quiet link, however long it keeps coming (a byte every 3 s
    // held a game download for good). A host's fair share of a busy link is delivery however
    // small, also when its fellows get four times as much: the link is slow, not the host (a
    // lone file of one host beside two dozen of others got 0.78 KiB/s of a 20 KiB/s line, and
    // its host was given up). A trickle far under its share of a link that a healthy stream
    // keeps busy is no delivery, and its host is called down. A transfer that breaks while its
    // data delivers is told apart from one that stopped delivering before it failed.
    void dataCountsAsItArrives_data()
    {
        QTest::addColumn<int>("flowMs"); // how long a piece keeps coming every 10 ms
        QTest::addColumn<int>("pieceBytes");
        QTest::addColumn<int>("others");      // transfers running beside it
        QTest::addColumn<int>("othersBytes"); // what they move together meanwhile, per piece
        QTest::addColumn<bool>("delivered");
        QTest::newRow("a long flow, then silence") << 1300 << 100 << 0 << 0 << true;
        QTest::newRow("a few bytes, then silence") << 0 << 100 << 0 << 0 << false;
        QTest::newRow("a long trickle, then silence") << 1300 << 1 << 0 << 0 << false;
        // Under the floor itself; the link far above it, also on a machine that runs slow.
        QTest::newRow("an even share of a busy link") << 1300 << 8 << 99 << 99 * 8 << true;
        QTest::newRow("a quarter of the others' shares") << 1300 << 2 << 99 << 99 * 8 << true;
        QTest::newRow("a trickle beside a healthy stream") << 1300 << 1 << 1 << 50 << false;
    }
    void dataCountsAsItArrives()
    {
        QFETCH(int, flowMs);
        QFETCH(int, pieceBytes);
        QFETCH(int, others);
        QFETCH(int, othersBytes);
        QFETCH(bool, delivered);
        const int giveUpMs = 1000, quietMs = 100;
        HostDelivery delivery;
        delivery.start(giveUpMs, quietMs);
        HostDelivery::Flow flow = delivery.begin(u"host.example"_s);
        QElapsedTimer passed;
        passed.start();
        QElapsedTimer piece;
        {
            // The rate floor's watches count every transfer's data and time into the meter.
            const RunningTransfers running(1 + others);
            qint64 received = 0;
            // The last piece comes right before the failure: a loaded machine's late wake-up
            // can't pass for a silence.
            do {
                piece.start();
                QVERIFY(waitUntil(piece, 10));
                received += pieceBytes;
                LinkMeter::count(pieceBytes + othersBytes);
                delivery.noteData(flow, received);
            } while (passed.elapsed() < flowMs);
        }
        // Failing now, it delivered until it failed; after a silence, no longer.
        QCOMPARE(delivery.deliveredUntilNow(flow), delivered);
        QElapsedTimer silence;
        silence.start();
        QVERIFY(waitUntil(silence, quietMs * 3));
        QVERIFY(!delivery.isFlowing(flow));
        QVERIFY(!delivery.deliveredUntilNow(flow));
        QCOMPARE(delivery.hasDelivered(u"host.example"_s), delivered);
        // Failing now, past the give-up time since its first request, it is down unless it
        // delivered.
        if (flowMs > giveUpMs)
            QCOMPARE(delivery.isDown(u"host.example"_s), !delivered);
        // Silent for the give-up time since it last delivered, the host is down.
        QVERIFY(waitUntil(silence, giveUpMs));
        QVERIFY(delivery.isDown(u"host.example"_s));
    }
};

QTEST_GUILESS_MAIN(HostDeliveryTest)
#include "tst_hostdelivery.moc"
