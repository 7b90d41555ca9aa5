// The picture GET: a body within the cap arrives whole; an oversized, stalled or refused one
// fails with a reason and keeps nothing; a dead receiver is never called.
#include "FakeServer.h"
#include "net/BoundedGet.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(FakeReply)

namespace {

struct Outcome {
    int calls = 0;
    bool ok = false;
    QByteArray body;
    QString error;
};

constexpr qint64 cap = 4096;

} // namespace

class BoundedGetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
    }

    void answers_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error"); // a part of the reason given

        const QByteArray atCap(cap, 'a');
        const QByteArray overCap(cap + 1, 'b');
        QTest::newRow("exactly the cap") << FakeReply::ok(atCap) << true << QString();
        QTest::newRow("announced over the cap")
            << FakeReply::ok(QByteArray(cap * 50, 'c')) << false << u"larger than"_s;
        QTest::newRow("chunked over the cap, no length announced")
            << FakeReply::ok(QByteArray(cap * 50, 'd')).chunked(1000) << false
            << u"larger than"_s;
        QTest::newRow("one byte over the cap") << FakeReply::ok(overCap) << false
                                               << u"larger than"_s;
        QTest::newRow("stalls half way") << FakeReply::ok(atCap).stalledAt(100) << false
                                         << u"no data"_s;
        QTest::newRow("never answers") << FakeReply::neverAnswer() << false << u"no data"_s;
        QTest::newRow("not found") << FakeReply::withStatus(404, "gone") << false
                                   << u"HTTP 404"_s;
        QTest::newRow("connection dropped") << FakeReply::closeWithoutAnswer() << false
                                            << QString();
    }

    // Catches a cap or time-out that is not enforced, or a failure reported as success.
    void answers()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        m_server->serve(u"/picture.png"_s, reply);

        QObject receiver;
        Outcome outcome;
        boundedGet(&m_manager, m_server->url(u"/picture.png"_s), cap, 1500, &receiver,
                   [&outcome](bool success, const QByteArray &body, const QString &reason) {
                       ++outcome.calls;
                       outcome.ok = success;
                       outcome.body = body;
                       outcome.error = reason;
                   });
        QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 15000);
        QCOMPARE(outcome.ok, ok);
        if (ok) {
            QCOMPARE(outcome.body, reply.body);
            QVERIFY(outcome.error.isEmpty());
        } else {
            QVERIFY(outcome.body.isEmpty());
            QVERIFY(!outcome.error.isEmpty());
            QVERIFY2(outcome.error.contains(error), qPrintable(outcome.error));
        }
        QVERIFY(!QTest::qWaitFor([&outcome] { return outcome.calls > 1; }, 50));
    }

    // Catches a callback into a receiver that is already gone.
    void deadReceiverIsNotCalled()
    {
        m_server->serve(u"/slow.png"_s, FakeReply::ok("late").withDelay(300));
        auto receiver = std::make_unique<QObject>();
        int calls = 0;
        boundedGet(&m_manager, m_server->url(u"/slow.png"_s), cap, 5000, receiver.get(),
                   [&calls](bool, const QByteArray &, const QString &) { ++calls; });
        receiver.reset();
        QVERIFY(!QTest::qWaitFor([&calls] { return calls > 0; }, 600));
    }

private:
    QNetworkAccessManager m_manager;
    std::unique_ptr<FakeServer> m_server;
};

QTEST_GUILESS_MAIN(BoundedGetTest)
#include "tst_boundedget.moc"
