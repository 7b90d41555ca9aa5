// The live wallet stream against the store fake, with shortened timers: events however the bytes
// arrive, the snapshot rules, stalls, reconnects and a rejected token.
#include "WalletRig.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <optional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

ino_t inodeOf(const QString &path)
{
    struct stat status { };
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

QList<int> coinsOf(const QSignalSpy &changed)
{
    QList<int> coins;
    for (const QList<QVariant> &arguments : changed)
        coins.append(arguments.at(0).value<HalvoranWallet::Snapshot>().coins);
    return coins;
}

} // namespace

class HalvoranWalletStreamTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_rig.emplace();
        m_token = m_rig->writeSignedInStore();
        QVERIFY(!m_token.isEmpty());
    }
    void cleanup()
    {
        if (m_wallet)
            QCOMPARE(m_rig->lineWithSecret(m_wallet->secretTokens() << m_token), QString());
        m_wallet.reset();
        m_rig.reset();
    }

    // Catches events lost or merged at read boundaries and line ends other than LF ignored:
    // the raw bytes go out as the fake's chunks, one write each.
    void eventsOverTheWire_data()
    {
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<QList<int>>("coins");
        const QByteArray a = "event: wallet\ndata: {\"coins\":1}\n\n";
        const QByteArray b = "event: wallet\ndata: {\"coins\":2}\n\n";
        QTest::newRow("two events in one write") << QList<QByteArray>{a + b} << QList<int>{1, 2};
        QTest::newRow("event split across writes")
            << QList<QByteArray>{a.left(9), a.mid(9, 12), a.mid(21) + b} << QList<int>{1, 2};
        QTest::newRow("joined data lines")
            << QList<QByteArray>{"event: wallet\ndata: {\"coi\ndata: ns\":7}\n\n"} << QList<int>{7};
        QTest::newRow("CR LF") << QList<QByteArray>{"event: wallet\r\ndata: {\"coins\":3}\r",
                                                    "\n\r\n"}
                               << QList<int>{3};
        QTest::newRow("CR") << QList<QByteArray>{"event: wallet\rdata: {\"coins\":4}\r\r"}
                            << QList<int>{4};
        QTest::newRow("other events and comments skipped")
            << QList<QByteArray>{": hi\n\nevent: ping\ndata: {\"coins\":9}\n\n" + a}
            << QList<int>{1};
        QTest::newRow("capital name ignored")
            << QList<QByteArray>{"event: Wallet\ndata: {\"coins\":9}\n\n" + b} << QList<int>{2};
    }
    void eventsOverTheWire()
    {
        QFETCH(QList<QByteArray>, writes);
        QFETCH(QList<int>, coins);
        m_wallet = m_rig->makeWallet();
        QSignalSpy changed(m_wallet.get(), &HalvoranWallet::changed);
        QTRY_COMPARE(m_rig->store->openStreamCount(), 1);
        for (const QByteArray &bytes : writes) {
            m_rig->store->pushRaw(bytes);
            QTRY_VERIFY(m_rig->store->streamsDrained());
        }
        QTRY_COMPARE(coinsOf(changed), coins);
        QCOMPARE(m_wallet->conn(), HalvoranWallet::Live);
    }

    // Catches the coin change computed against the wrong snapshot, an http avatar shown, and
    // the store file rewritten when nothing it keeps changed.
    void snapshotRules()
    {
        m_wallet = m_rig->makeWallet();
        QSignalSpy changed(m_wallet.get(), &HalvoranWallet::changed);
        QTRY_COMPARE(m_rig->store->openStreamCount(), 1);

        m_rig->store->pushEvent("wallet", "{\"account\":{\"name\":\"Wren\",\"picture\":\"https://"
                                          "example.invalid/wren.png\"},\"coins\":1240}");
        QTRY_COMPARE(changed.size(), 1);
        const ino_t stored = inodeOf(m_rig->storeFilePath());
        m_rig->store->pushEvent("wallet", "{\"account\":{\"name\":\"Wren\",\"picture\":\"https://"
                                          "example.invalid/wren.png\"},\"coins\":1250}");
        QTRY_COMPARE(changed.size(), 2);
        QCOMPARE(inodeOf(m_rig->storeFilePath()), stored);
        QCOMPARE(m_wallet->snapshot().coinsDelta, 10);

        m_rig->store->pushEvent("wallet", "{\"account\":{\"name\":\"Wren\",\"picture\":\"http://"
                                          "example.invalid/p.png\"},\"coins\":\"lots\"}");
        QTRY_COMPARE(changed.size(), 3);
        const HalvoranWallet::Snapshot third = m_wallet->snapshot();
        QCOMPARE(third.picture, QString());
        QCOMPARE(third.coins, 0);
        QCOMPARE(third.coinsDelta, -1250);
        QVERIFY(inodeOf(m_rig->storeFilePath()) != stored);
        QVERIFY(m_rig->storeFileBytes().contains("\"picture\":\"\""));

        m_rig->store->pushEvent("wallet", "{not json");
        m_rig->store->pushEvent("wallet", "{\"coins\":5}");
        QTRY_COMPARE(changed.size(), 4);
        QCOMPARE(m_wallet->snapshot().coins, 5);
    }

    // Catches a stream kept alive by heartbeats being dropped, and a silent one never dropped.
    void stallCheck()
    {
        WalletTiming timing = WalletRig::fastTiming();
        timing.stallAbort = std::chrono::milliseconds(300);
        m_rig->store->setHeartbeatInterval(50);
        m_wallet = m_rig->makeWallet(timing);
        QTRY_COMPARE(m_rig->store->openStreamCount(), 1);
        // Several stall limits of heartbeats only: the first stream stays.
        QVERIFY(!QTest::qWaitFor(
            [&] { return m_rig->storeRequests(u"/wallet/stream"_s).size() > 1; }, 1200));
        m_rig->store->setHeartbeatInterval(0);
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->storeRequests(u"/wallet/stream"_s).size() == 2, 10000);
        QVERIFY(m_rig->logLines().join(u'\n').contains(u"stream silent"_s));
        QVERIFY(!m_rig->storeRequests(u"/wallet"_s).isEmpty());
    }

    // Catches a broken stream that is not caught up on and reopened, reconnects that do not
    // back off, and a steady stream with a wallet event that does not reset the back-off.
    void reconnectsWithBackOff()
    {
        WalletTiming timing = WalletRig::fastTiming();
        timing.firstReconnect = std::chrono::milliseconds(100);
        timing.reconnectStep = std::chrono::milliseconds(200);
        timing.maxReconnect = std::chrono::milliseconds(5000);
        timing.steadyStream = std::chrono::milliseconds(300);
        m_wallet = m_rig->makeWallet(timing);
        QTRY_COMPARE(m_rig->store->openStreamCount(), 1);
        // The time from ending a stream to seeing the next one can only be longer than the delay;
        // timers may fire up to 5 % early.
        const auto reopenAfterClose = [this] {
            const qsizetype streams = m_rig->storeRequests(u"/wallet/stream"_s).size();
            QElapsedTimer clock;
            clock.start();
            m_rig->store->closeStreams();
            const bool reopened = QTest::qWaitFor(
                [&] { return m_rig->storeRequests(u"/wallet/stream"_s).size() > streams; }, 20000);
            return reopened ? clock.elapsed() : qint64(-1);
        };
        QVERIFY(reopenAfterClose() >= 95);   // first attempt: 100 ms
        QVERIFY(reopenAfterClose() >= 760);  // second: 200 ms doubled twice
        QVERIFY(reopenAfterClose() >= 1520); // third: doubled three times
        QTRY_COMPARE(m_rig->storeRequests(u"/wallet"_s).size(), 3);
        QCOMPARE(m_wallet->conn(), HalvoranWallet::Reconnecting);

        // A wallet event on a stream that stayed starts the sequence again: 100 ms, not the
        // fourth step's 3.2 s.
        QTRY_COMPARE(m_rig->store->openStreamCount(), 1);
        QElapsedTimer open;
        open.start();
        m_rig->store->pushWallet();
        QTRY_COMPARE(m_wallet->conn(), HalvoranWallet::Live);
        QVERIFY(QTest::qWaitFor([&] { return open.elapsed() > 400; }));
        const qint64 afterReset = reopenAfterClose();
        QVERIFY(afterReset >= 0 && afterReset < 3000);
    }

    // Catches a rejected token that keeps reconnecting, or signs out without keeping game
    // tokens.
    void rejectedTokenSignsOut()
    {
        m_rig.reset();
        m_rig.emplace();
        m_token = m_rig->writeSignedInStore({{u"aa-bb"_s, u"game-1"_s}});
        m_wallet = m_rig->makeWallet();
        QSignalSpy signedIn(m_wallet.get(), &HalvoranWallet::signedInChanged);
        QTRY_COMPARE(m_rig->store->openStreamCount(), 1);
        m_rig->store->revokeAllTokens();
        QVERIFY(signedIn.wait(10000));
        QCOMPARE(signedIn.at(0).at(0).toBool(), false);
        QCOMPARE(m_wallet->conn(), HalvoranWallet::Offline);
        QCOMPARE(m_wallet->snapshot().name, u"Wren"_s);
        const qsizetype requests = m_rig->server.requests().size();
        QVERIFY(!QTest::qWaitFor([&] { return m_rig->server.requests().size() > requests; }, 600));
        QCOMPARE(m_rig->storeFileBytes(),
                 QByteArray("{\"games\":{\"aa-bb\":\"game-1\"},\"name\":\"Wren\",\"picture\":"
                            "\"https://example.invalid/wren.png\",\"token\":\"\"}"));
    }

    // Catches a store whose stream brings one event and closes being asked again every second
    // for ever, with a wallet fetch each time: the event does not reset the back-off.
    void streamThatClosesAfterOneEventBacksOff()
    {
        WalletTiming timing = WalletRig::fastTiming();
        timing.firstReconnect = std::chrono::milliseconds(100);
        timing.reconnectStep = std::chrono::milliseconds(100);
        timing.maxReconnect = std::chrono::milliseconds(800);
        timing.steadyStream = std::chrono::milliseconds(5000);
        connect(m_rig->store.get(), &FakeStoreApi::streamOpened, m_rig->store.get(), [this] {
            m_rig->store->pushWallet();
            m_rig->store->closeStreams();
        });
        QElapsedTimer clock;
        clock.start();
        m_wallet = m_rig->makeWallet(timing);
        QVERIFY(QTest::qWaitFor([&] { return clock.elapsed() > 3000; }, 4000));
        // Without a back-off: one stream per ~100 ms, about 30. With it: 100, 400, 800, 800 ms...
        const QList<FakeRequest> streams = m_rig->storeRequests(u"/wallet/stream"_s);
        QVERIFY2(streams.size() <= 7, qPrintable(QString::number(streams.size())));
        QVERIFY(streams.size() >= 3);
        QVERIFY(streams.last().timeMs - streams.at(streams.size() - 2).timeMs >= 760);
        QVERIFY(m_rig->storeRequests(u"/wallet"_s).size() <= streams.size());
    }

    // Catches the stream riding on the manager it was given: a flooding store then holds up
    // that manager's other requests (the window's sign-in, skins, downloads), and a dropped
    // stream reopened at once keeps it busy.
    void floodingStreamStallsNoOtherRequest()
    {
        WalletTiming timing = WalletRig::fastTiming();
        timing.firstReconnect = std::chrono::milliseconds(200);
        timing.reconnectStep = std::chrono::milliseconds(200);
        timing.maxReconnect = std::chrono::milliseconds(2000);
        QTimer flood;
        connect(&flood, &QTimer::timeout, this,
                [this] { m_rig->store->pushRaw(QByteArray(256 * 1024, 'x')); });
        flood.start(1);
        m_rig->server.handle(u"/other"_s,
                             [](const FakeRequest &) { return FakeReply::ok("fine"); });
        QList<QNetworkReply *> streamRepliesOnShared;
        connect(&m_rig->manager, &QNetworkAccessManager::finished, this,
                [&](QNetworkReply *reply) {
                    if (reply->url().path().endsWith(u"/wallet/stream"_s))
                        streamRepliesOnShared.append(reply);
                });
        m_wallet = m_rig->makeWallet(timing);
        QTRY_VERIFY(m_rig->storeRequests(u"/wallet/stream"_s).size() >= 2);
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer clock;
            clock.start();
            QNetworkReply *reply = m_rig->manager.get(
                QNetworkRequest(QUrl(m_rig->server.url(u"/other"_s))));
            QSignalSpy finished(reply, &QNetworkReply::finished);
            QVERIFY(finished.wait(5000));
            QCOMPARE(reply->readAll(), QByteArray("fine"));
            QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
            reply->deleteLater();
        }
        QCOMPARE(streamRepliesOnShared.size(), 0);
        // Every drop waits longer than the one before: a handful of streams, not hundreds.
        QVERIFY(m_rig->storeRequests(u"/wallet/stream"_s).size() <= 8);
    }

    // Catches a peer that never ends an event filling memory: the stream is dropped and reopened.
    void oversizedEventDropsTheStream()
    {
        m_wallet = m_rig->makeWallet();
        QSignalSpy changed(m_wallet.get(), &HalvoranWallet::changed);
        QTRY_COMPARE(m_rig->store->openStreamCount(), 1);
        m_rig->store->pushRaw("event: wallet\ndata: " + QByteArray(1100 * 1024, 'x'));
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->storeRequests(u"/wallet/stream"_s).size() == 2, 10000);
        QVERIFY(m_rig->logLines().join(u'\n').contains(u"stream dropped"_s));
        QTRY_COMPARE(m_rig->store->openStreamCount(), 1);
        m_rig->store->pushEvent("wallet", "{\"coins\":3}");
        QTRY_COMPARE(m_wallet->snapshot().coins, 3);
    }

    // Catches a wallet answer that arrives after a sign-out showing the account just left.
    void lateWalletAnswerAfterSignOut()
    {
        m_rig->server.script(
            m_rig->storePrefix + u"/wallet"_s,
            {FakeReply::ok("{\"account\":{\"name\":\"Late\"},\"coins\":99}").withDelay(300)});
        m_wallet = m_rig->makeWallet();
        QTRY_COMPARE(m_rig->store->openStreamCount(), 1);
        m_wallet->fetchWallet();
        QTRY_COMPARE(m_rig->storeRequests(u"/wallet"_s).size(), 1);
        QStringList finishedPaths;
        connect(
            &m_rig->manager, &QNetworkAccessManager::finished, this,
            [&finishedPaths](QNetworkReply *reply) { finishedPaths.append(reply->url().path()); });
        m_wallet->signOut();
        QTRY_VERIFY_WITH_TIMEOUT(finishedPaths.contains(m_rig->storePrefix + u"/wallet"_s), 5000);
        QCOMPARE(m_wallet->snapshot().valid, false);
        QCOMPARE(m_wallet->snapshot().name, QString());
    }

private:
    std::optional<WalletRig> m_rig;
    std::unique_ptr<HalvoranWallet> m_wallet;
    QString m_token;
};

QTEST_GUILESS_MAIN(HalvoranWalletStreamTest)
#include "tst_halvoranwalletstream.moc"
