// The meter and the rule that both judges of the rate floor read: what the link moved, how many
// transfers shared it, and whether a transfer kept the pace.
#include "net/LinkMeter.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

void waitMs(int ms)
{
    QElapsedTimer passed;
    passed.start();
    QVERIFY(QTest::qWaitFor([&] { return passed.elapsed() >= ms; }, ms + 5000));
}

} // namespace

class LinkMeterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches the transfers' time garbled between the running count and their start times: a
    // share would be weighed against a link divided among too many transfers, or too few.
    // Between two readings the time grows by what each transfer ran meanwhile.
    void transferTimeIsWhatEachTransferRan()
    {
        // Starts late on the meter's clock, so their start times weigh.
        LinkMeter::read();
        waitMs(30);
        LinkMeter::transferBegins();
        LinkMeter::transferBegins();
        LinkMeter::transferBegins();
        const LinkMeter::Reading began = LinkMeter::read();
        waitMs(50);
        const LinkMeter::Reading threeRan = LinkMeter::read();
        QCOMPARE(threeRan.transferMs - began.transferMs, 3 * (threeRan.atMs - began.atMs));

        LinkMeter::transferEnds();
        waitMs(50);
        const LinkMeter::Reading oneEnded = LinkMeter::read();
        // Two ran all along, the third until it ended.
        const qint64 spanMs = oneEnded.atMs - threeRan.atMs;
        const qint64 ranMs = oneEnded.transferMs - threeRan.transferMs;
        QVERIFY2(ranMs >= 2 * spanMs && ranMs <= 3 * spanMs,
                 qPrintable(QStringLiteral("%1 ms over %2 ms").arg(ranMs).arg(spanMs)));

        LinkMeter::transferEnds();
        LinkMeter::transferEnds();
        const LinkMeter::Reading allEnded = LinkMeter::read();
        waitMs(30);
        QCOMPARE(LinkMeter::read().transferMs, allEnded.transferMs);
    }

    // Catches a fair share of a slow link cut, also an uneven one, and a trickle beside a
    // stream kept alive. Over one second:
    void clearsFloor_data()
    {
        QTest::addColumn<qint64>("ownBytes");
        QTest::addColumn<qint64>("linkBytes");
        QTest::addColumn<int>("transfers"); // that ran all along
        QTest::addColumn<bool>("clears");
        QTest::newRow("alone, under the floor") << qint64(1000) << qint64(1000) << 1 << false;
        QTest::newRow("alone, at the floor") << qint64(1024) << qint64(1024) << 1 << true;
        QTest::newRow("beside others on a link under the floor")
            << qint64(1000) << qint64(1000) << 4 << false;
        // 16 KiB/s shared by 25.
        QTest::newRow("an even share of a slow link") << qint64(655) << qint64(16384) << 25 << true;
        // The others' hosts are nearer and get four times as much each.
        QTest::newRow("a quarter of the others' share")
            << qint64(169) << qint64(16384) << 25 << true;
        // A byte every 100 ms beside 4000 bytes a second.
        QTest::newRow("a trickle beside a stream") << qint64(10) << qint64(4010) << 2 << false;
    }
    void clearsFloor()
    {
        QFETCH(qint64, ownBytes);
        QFETCH(qint64, linkBytes);
        QFETCH(int, transfers);
        QFETCH(bool, clears);
        const LinkMeter::Reading from{.bytes = 5000, .transferMs = 70000, .atMs = 9000};
        const LinkMeter::Reading to{.bytes = from.bytes + linkBytes,
                                    .transferMs = from.transferMs + transfers * 1000,
                                    .atMs = from.atMs + 1000};
        QCOMPARE(LinkMeter::clearsFloor(ownBytes, from, to, 1000), clears);
    }
};

QTEST_GUILESS_MAIN(LinkMeterTest)
#include "tst_linkmeter.moc"
