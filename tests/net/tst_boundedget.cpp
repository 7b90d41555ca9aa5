// The picture GET: a body within the cap arrives whole; past the cap it is refused or cut to its
// first bytes, as the caller chose; a stalled or refused answer fails with a reason and keeps
// nothing; a dead receiver is never called.
#include "FakeServer.h"
#include "ShortRateFloorWindow.h"
#include "net/BoundedGet.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The tables below hold both types as columns. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(FakeReply)
Q_DECLARE_METATYPE(PastTheCap)

namespace {

// What the callback reported. Calls are counted, not just flagged, so that a second call shows up
// too.
struct Outcome {
    int calls = 0;
    bool ok = false;
    QByteArray body;
    QString error;
};

// In bytes; the expected reasons spell it as 4 KiB, so a change here must reach those texts as
// well.
constexpr qint64 cap = 4096;

} // namespace

class BoundedGetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so every row gets its own
    // server, with no replies or requests of the row before.
    void init()
    {
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
    }

    void answers_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<PastTheCap>("pastTheCap");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("body"); // what a success hands over
        // Left empty in a failing row, it asks only that some reason is given, whatever its words.
        QTest::addColumn<QString>("error");   // a part of the reason given

        const QByteArray atCap(cap, 'a');
        // One byte past the cap, 4097 in all, the smallest body that has to be refused or cut.
        const QByteArray overCap(cap + 1, 'b');
        const QByteArray huge(cap * 50, 'c');
        const QByteArray hugeHead(cap, 'c');
        constexpr PastTheCap fail = PastTheCap::Fail;
        constexpr PastTheCap keep = PastTheCap::KeepFirstBytes;

        QTest::newRow("exactly the cap")
            << FakeReply::ok(atCap) << fail << true << atCap << QString();
        QTest::newRow("announced over the cap")
            << FakeReply::ok(huge) << fail << false << QByteArray()
            << u"The answer from 127.0.0.1 is too large (over 4 KiB)"_s;
        // With no length to check up front, the cap can only be enforced by counting the bytes as
        // they arrive.
        QTest::newRow("chunked over the cap, no length announced")
            << FakeReply::ok(huge).chunked(1000) << fail << false << QByteArray()
            << u"The answer from 127.0.0.1 is too large (over 4 KiB)"_s;
        QTest::newRow("one byte over the cap")
            << FakeReply::ok(overCap) << fail << false << QByteArray()
            << u"The answer from 127.0.0.1 is too large (over 4 KiB)"_s;
        QTest::newRow("stalls half way") << FakeReply::ok(atCap).stalledAt(100) << fail << false
                                         << QByteArray() << u"didn't answer in time"_s;
        QTest::newRow("never answers") << FakeReply::neverAnswer() << fail << false << QByteArray()
                                       << u"didn't answer in time"_s;
        QTest::newRow("not found")
            << FakeReply::withStatus(404, "gone") << fail << false << QByteArray() << u"HTTP 404"_s;
        QTest::newRow("connection dropped")
            << FakeReply::closeWithoutAnswer() << fail << false << QByteArray() << QString();
        // A byte every 100 ms never trips the time-out; the rate floor (1 s here) ends it.
        QTest::newRow("trickles")
            << FakeReply::paced(atCap, 1, 100) << fail << false << QByteArray()
            << u"too slow (under 1 KiB/s for 1 s)"_s;
        // A tenth of the body is 409 bytes, and one such piece every 100 ms makes about 4 KB/s,
        // well over the floor of 1 KiB/s. The whole takes about a second, within the 1500 ms
        // time-out.
        QTest::newRow("slow but steady")
            << FakeReply::paced(atCap, atCap.size() / 10, 100) << fail << true << atCap
            << QString();

        QTest::newRow("keep: exactly the cap")
            << FakeReply::ok(atCap) << keep << true << atCap << QString();
        // The cut body comes as a success with an empty reason, just like the whole one in the row
        // above, so the callback's arguments don't say that anything was dropped.
        QTest::newRow("keep: one byte over the cap")
            << FakeReply::ok(overCap) << keep << true << overCap.first(cap) << QString();
        QTest::newRow("keep: announced over the cap")
            << FakeReply::ok(huge) << keep << true << hugeHead << QString();
        QTest::newRow("keep: chunked over the cap, no length announced")
            << FakeReply::ok(huge).chunked(1000) << keep << true << hugeHead << QString();
        // Only a transfer that stops at the cap succeeds here: the rest would time out.
        QTest::newRow("keep: stalls past the cap")
            << FakeReply::ok(huge).stalledAt(cap * 3) << keep << true << hugeHead << QString();
        // Keeping the first bytes forgives only a body that is too long: 20 bytes followed by
        // silence are still a failure.
        QTest::newRow("keep: stalls before the cap")
            << FakeReply::ok(atCap).stalledAt(20) << keep << false << QByteArray() << u"didn't answer in time"_s;
        QTest::newRow("keep: never answers")
            << FakeReply::neverAnswer() << keep << false << QByteArray() << u"didn't answer in time"_s;
        // The connection ends before the body is complete, and the short piece must not pass for a
        // small but whole picture.
        QTest::newRow("keep: cut short")
            << FakeReply::ok(atCap).truncatedAt(20) << keep << false << QByteArray() << QString();
        QTest::newRow("keep: not found")
            << FakeReply::withStatus(404, "gone") << keep << false << QByteArray() << u"HTTP 404"_s;
        // The status outranks the cap: stopping at the cap must not turn the first bytes of an
        // error page into a picture.
        QTest::newRow("keep: not found, body past the cap")
            << FakeReply::withStatus(404, huge) << keep << false << QByteArray() << u"HTTP 404"_s;
        QTest::newRow("keep: connection dropped")
            << FakeReply::closeWithoutAnswer() << keep << false << QByteArray() << QString();
    }

    // Catches a cap or time-out that is not enforced, a cut body taken for a whole one (or the
    // other way round), or a failure reported as success.
    void answers()
    {
        QFETCH(FakeReply, reply);
        QFETCH(PastTheCap, pastTheCap);
        QFETCH(bool, ok);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        m_server->serve(u"/picture.png"_s, reply);
        // Set before the GET starts; the trickling row expects this 1 s in its reason and would
        // otherwise have to wait for a longer window.
        const ShortRateFloorWindow window(1000);

        QObject receiver;
        Outcome outcome;
        boundedGet(&m_manager, m_server->url(u"/picture.png"_s),
                   {.maxBytes = cap, .timeoutMs = 1500, .pastTheCap = pastTheCap}, &receiver,
                   [&outcome](bool success, const QByteArray &received, const QString &reason) {
                       ++outcome.calls;
                       outcome.ok = success;
                       outcome.body = received;
                       outcome.error = reason;
                   });
        // Success and failure both end in one call, so the wait is on the count. The 15 s are only
        // an upper bound, far above the 1.5 s time-out.
        QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 15000);
        QCOMPARE(outcome.ok, ok);
        // Failing rows expect an empty body, so bytes received before the failure must not be
        // handed over.
        QCOMPARE(outcome.body, body);
        if (ok) {
            QVERIFY(outcome.error.isEmpty());
        } else {
            // Needed beside the next check, since every string contains the empty one and rows
            // without an expected text would pass with no reason at all.
            QVERIFY(!outcome.error.isEmpty());
            QVERIFY2(outcome.error.contains(error), qPrintable(outcome.error));
        }
        // Keeps the event loop running for 50 ms more, so that a late second call, for example
        // from an abort after the answer was given, is counted.
        QVERIFY(!QTest::qWaitFor([&outcome] { return outcome.calls > 1; }, 50));
    }

    // Catches a caller's headers, or the time-out of the limits, lost on the way.
    void callersRequestKeepsItsHeaders()
    {
        m_server->serve(u"/own.png"_s, FakeReply::ok("own"));
        m_server->serve(u"/silent.png"_s, FakeReply::neverAnswer());
        QNetworkRequest request(m_server->url(u"/own.png"_s));
        request.setRawHeader("User-Agent", "Caller/2");
        request.setRawHeader("X-Extra", "yes");
        Outcome answered;
        Outcome silent;
        // Makes a callback that writes to the given Outcome by reference, so both outcomes have to
        // outlive their requests; the wait for two calls below sees to that.
        const auto into = [](Outcome &outcome) {
            return [&outcome](bool success, const QByteArray &received, const QString &reason) {
                ++outcome.calls;
                outcome.ok = success;
                outcome.body = received;
                outcome.error = reason;
            };
        };
        boundedGet(&m_manager, request, {.maxBytes = cap, .timeoutMs = 1500}, this, into(answered));
        // Only the address changes; the copy already handed to the first GET keeps its own. Both
        // requests then run at the same time.
        request.setUrl(m_server->url(u"/silent.png"_s));
        boundedGet(&m_manager, request, {.maxBytes = cap, .timeoutMs = 1500}, this, into(silent));

        QTRY_COMPARE_WITH_TIMEOUT(answered.calls + silent.calls, 2, 15000);
        QVERIFY(answered.ok);
        QCOMPARE(answered.body, QByteArray("own"));
        // If the server saw no such request, value(0) gives a default one, and the header checks
        // fail instead of reading past the list's end.
        const FakeRequest sent = m_server->requests(u"/own.png"_s).value(0);
        QCOMPARE(sent.header("User-Agent"), QByteArray("Caller/2"));
        QCOMPARE(sent.header("X-Extra"), QByteArray("yes"));
        QVERIFY(!silent.ok);
        QVERIFY2(silent.error.contains(u"didn't answer in time"_s), qPrintable(silent.error));
    }

    // Catches a callback into a receiver that is already gone.
    void deadReceiverIsNotCalled()
    {
        m_server->serve(u"/slow.png"_s, FakeReply::ok("late").withDelay(300));
        auto receiver = std::make_unique<QObject>();
        int calls = 0;
        // The time-out of 5 s lies far beyond the wait below, so it can't be what ends this
        // request during the test.
        boundedGet(&m_manager, m_server->url(u"/slow.png"_s), {.maxBytes = cap, .timeoutMs = 5000},
                   receiver.get(),
                   [&calls](bool, const QByteArray &, const QString &) { ++calls; });
        // The receiver goes before the event loop has run again, so the answer, held back for 300
        // ms, finds it gone.
        receiver.reset();
        // Waits twice the server's delay, long enough for the late answer to arrive and for a
        // wrong call to be counted.
        QVERIFY(!QTest::qWaitFor([&calls] { return calls > 0; }, 600));
    }

private:
    // Shared by all tests of the class, while the server is replaced before each one.
    QNetworkAccessManager m_manager;
    std::unique_ptr<FakeServer> m_server;
};

QTEST_GUILESS_MAIN(BoundedGetTest)
#include "tst_boundedget.moc"
