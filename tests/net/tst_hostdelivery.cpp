// The rule that tells a host that is down from one that is slow, shared by the game downloads
// and the pack installs.
#include "net/HostDelivery.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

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
        const HostDelivery::Flow early = delivery.begin(u"early.example"_s);
        QElapsedTimer passed;
        passed.start();
        QVERIFY(QTest::qWaitFor([&passed] { return passed.elapsed() > 250; }));
        const HostDelivery::Flow late = delivery.begin(u"late.example"_s);
        QVERIFY(!delivery.isDown(late, {}));
        QVERIFY(delivery.isDown(early, {&late}));
        delivery.noteDelivered(u"early.example"_s);
        QVERIFY(!delivery.isDown(early, {}));
    }

    // Catches a host's clock carried over from an earlier run: on the fresh clock that time lies
    // ahead, and a host that is down would be given up that much later.
    void startForgetsTheHostsOfAnEarlierRun()
    {
        HostDelivery delivery;
        delivery.start(200, 50);
        QElapsedTimer passed;
        passed.start();
        QVERIFY(QTest::qWaitFor([&passed] { return passed.elapsed() > 250; }));
        delivery.begin(u"host.example"_s);

        delivery.start(200, 50);
        const HostDelivery::Flow flow = delivery.begin(u"host.example"_s);
        passed.restart();
        QVERIFY(QTest::qWaitFor([&passed] { return passed.elapsed() > 250; }));
        QVERIFY(delivery.isDown(flow, {}));
    }
};

QTEST_GUILESS_MAIN(HostDeliveryTest)
#include "tst_hostdelivery.moc"
