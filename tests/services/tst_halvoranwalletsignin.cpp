// Web-account device sign-in and sign-out against the store fake: the signals the window relies
// on, the requests the store sees, the store file and what reaches the browser.
#include "WalletRig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(FakeReply)

namespace {

const QString couldNotReach =
    u"Couldn't reach the Halvoran store. Check your connection and try again."_s;

// Every signal of the wallet as one line, in the order they came.
void recordSignals(HalvoranWallet &wallet, QStringList *lines)
{
    QObject::connect(
        &wallet, &HalvoranWallet::signInCode, &wallet,
        [lines](const QString &code, const QString &) { lines->append(u"code "_s + code); });
    QObject::connect(&wallet, &HalvoranWallet::signInFailed, &wallet,
                     [lines](const QString &message) { lines->append(u"failed "_s + message); });
    QObject::connect(&wallet, &HalvoranWallet::changed, &wallet,
                     [lines](const HalvoranWallet::Snapshot &s) {
                         lines->append(u"changed "_s + (s.valid ? s.name : u"-"_s));
                     });
    QObject::connect(&wallet, &HalvoranWallet::signedInChanged, &wallet,
                     [lines](bool in) { lines->append(in ? u"signed in"_s : u"signed out"_s); });
    QObject::connect(
        &wallet, &HalvoranWallet::connChanged, &wallet,
        [lines](HalvoranWallet::Conn c) { lines->append(u"conn "_s + QString::number(int(c))); });
}

} // namespace

class HalvoranWalletSignInTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_rig.emplace(); }
    void cleanup()
    {
        // Whatever a test did, no token may have reached a log line.
        if (m_wallet)
            QCOMPARE(m_rig->lineWithSecret(m_wallet->secretTokens()), QString());
        m_wallet.reset();
        m_rig.reset();
    }

    // Catches a changed signal order, requests without the wallet's headers or with a token
    // they must not carry, and a store file that is not the exact compact owner-only document.
    void signsInThroughTheStore()
    {
        m_rig->store->failNextPolls(500, 1);
        m_rig->store->setApproveAfterPolls(2);
        m_wallet = m_rig->makeWallet();
        QStringList lines;
        recordSignals(*m_wallet, &lines);
        QSignalSpy codes(m_wallet.get(), &HalvoranWallet::signInCode);
        QSignalSpy signedIn(m_wallet.get(), &HalvoranWallet::signedInChanged);

        m_wallet->startSignIn(u"discord"_s, QString());
        QVERIFY(signedIn.wait(10000));

        const QString deviceUrl = m_rig->server.url(u"/device"_s).toString();
        QCOMPARE(codes.size(), 1);
        QCOMPARE(codes.at(0).at(1).toString(), deviceUrl + u"?via=discord"_s);
        QCOMPARE(m_rig->openedUrls, QList<QUrl>{QUrl(deviceUrl + u"?via=discord"_s)});
        QCOMPARE(lines, (QStringList{u"code HLVR-0001"_s, u"changed Wren"_s, u"signed in"_s,
                                     u"conn 1"_s}));
        QVERIFY(m_wallet->isSignedIn());
        QCOMPARE(m_wallet->snapshot().coins, 1240);

        const QList<FakeRequest> starts = m_rig->storeRequests(u"/link/device/start"_s);
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts.at(0).body, QByteArray("{\"label\":\"Halvoran Launcher (Linux)\"}"));
        const QList<FakeRequest> polls = m_rig->storeRequests(u"/link/device/poll"_s);
        QCOMPARE(polls.size(), 3); // 500, pending, approved
        for (const FakeRequest &request : starts + polls) {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.header("User-Agent"), QByteArray("HalvoranLauncher-Wallet/1"));
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
            QVERIFY(!request.headers.contains("authorization"));
        }
        QCOMPARE(polls.at(0).body, QByteArray("{\"deviceCode\":\"device-code-1\"}"));

        const QString token = m_wallet->secretTokens().value(0);
        QVERIFY(token.startsWith(u"store-token-"_s));
        QCOMPARE(m_rig->storeFileBytes(),
                 "{\"games\":{},\"name\":\"Wren\",\"picture\":\"https://example.invalid/wren.png\","
                 "\"token\":\""
                     + token.toUtf8() + "\"}");
        QCOMPARE(WalletRig::fileMode(m_rig->storeFilePath()), 0600u);
        QTRY_COMPARE(m_rig->storeRequests(u"/wallet/stream"_s).size(), 1);
        QCOMPARE(m_rig->storeRequests(u"/wallet/stream"_s).at(0).header("Authorization"),
                 "Bearer " + token.toUtf8());
    }

    // Catches a pending poll given up, and any answer that is not the token polled again before
    // the interval (a "200 without a token" once made 20-30 polls a second).
    void pollAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("held");
        QTest::newRow("428 waits") << 428 << false;
        QTest::newRow("500 waits") << 500 << false;
        QTest::newRow("503 waits") << 503 << false;
        QTest::newRow("200 without a token waits") << 200 << false;
        QTest::newRow("200 without a token after a hold waits") << 200 << true;
    }
    void pollAnswers()
    {
        QFETCH(int, status);
        QFETCH(bool, held);
        WalletTiming timing = WalletRig::fastTiming();
        timing.signInPollInterval = std::chrono::milliseconds(300);
        if (held)
            m_rig->store->setPollHoldMs(1);
        else
            m_rig->store->failNextPolls(status, 2);
        m_rig->store->setApproveAfterPolls(3);
        m_wallet = m_rig->makeWallet(timing);
        QSignalSpy signedIn(m_wallet.get(), &HalvoranWallet::signedInChanged);
        m_wallet->startSignIn(QString(), QString());
        QVERIFY(signedIn.wait(10000));
        const QList<FakeRequest> polls = m_rig->storeRequests(u"/link/device/poll"_s);
        QVERIFY(polls.size() >= 3);
        // Timers may fire up to 5 % early.
        for (qsizetype i = 1; i < polls.size(); ++i)
            QVERIFY(polls.at(i).timeMs - polls.at(i - 1).timeMs >= 285);
    }

    // Catches a poll answered without end held open, and in memory, for good: it is cut as too
    // large, and the next poll signs in.
    void endlessPollAnswerIsCut()
    {
        m_rig->server.script(m_rig->storePrefix + u"/link/device/poll"_s,
                             {FakeReply::endless(64 * 1024, 1)});
        m_rig->store->setApproveAfterPolls(1);
        m_wallet = m_rig->makeWallet();
        QSignalSpy signedIn(m_wallet.get(), &HalvoranWallet::signedInChanged);
        m_wallet->startSignIn(QString(), QString());
        QVERIFY(signedIn.wait(30000));
        QCOMPARE(m_rig->storeRequests(u"/link/device/poll"_s).size(), 2);
    }

    // Catches an expired code polled for ever or reported with the wrong text.
    void expiredCode()
    {
        m_wallet = m_rig->makeWallet();
        QSignalSpy failed(m_wallet.get(), &HalvoranWallet::signInFailed);
        QSignalSpy codes(m_wallet.get(), &HalvoranWallet::signInCode);
        m_wallet->startSignIn(QString(), QString());
        QVERIFY(codes.wait(10000));
        QVERIFY(m_rig->store->expire());
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.at(0).at(0).toString(),
                 u"That sign-in code expired. Press Sign in to get a new one."_s);
        const qsizetype polls = m_rig->storeRequests(u"/link/device/poll"_s).size();
        QVERIFY(!QTest::qWaitFor(
            [&] { return m_rig->storeRequests(u"/link/device/poll"_s).size() > polls; }, 300));
        QVERIFY(!m_wallet->isSignedIn());
    }

    // Catches a broken start reply reported as anything but what happened, or polled, one that
    // trickles holding the sign-in for good, and a store that was reached told as out of reach.
    void startFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        // The store answered: an error answer is no connection of the player's to check.
        const QString answeredError =
            u"The Halvoran store answered with an error. Try again in a moment."_s;
        QTest::newRow("server error")
            << FakeReply::withStatus(500, "{\"deviceCode\":\"x\"}") << answeredError;
        QTest::newRow("refused") << FakeReply::withStatus(400) << answeredError;
        QTest::newRow("malformed JSON") << FakeReply::ok("{\"deviceCode\":\"x\"") << couldNotReach;
        QTest::newRow("no device code")
            << FakeReply::ok("{\"userCode\":\"A\",\"verifyUrl\":\"https://x\"}") << couldNotReach;
        QTest::newRow("busy") << FakeReply::withStatus(503)
                              << u"The Halvoran store is busy. Try again in a moment."_s;
        QTest::newRow("cut short")
            << FakeReply::ok("{\"deviceCode\":\"x\"}").truncatedAt(5)
            << u"The connection to the Halvoran store broke. Check your connection and try "
               "again."_s;
        QTest::newRow("never answers")
            << FakeReply::neverAnswer()
            << u"The Halvoran store didn't answer in time. Try again in a moment."_s;
        const FakeReply trickle =
            FakeReply::paced(QByteArray(64 * 1024, ' ') + "{\"deviceCode\":\"x\"}", 1, 100);
        QTest::newRow("trickles") << trickle
                                  << u"The Halvoran store is too slow. Try again in a moment."_s;
    }
    void startFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        m_rig->server.script(m_rig->storePrefix + u"/link/device/start"_s, {reply});
        m_wallet = m_rig->makeWallet();
        QSignalSpy failed(m_wallet.get(), &HalvoranWallet::signInFailed);
        m_wallet->startSignIn(QString(), QString());
        QVERIFY(failed.wait(30000));
        QCOMPARE(failed.at(0).at(0).toString(), message);
        QVERIFY(m_rig->storeRequests(u"/link/device/poll"_s).isEmpty());
        QVERIFY(m_rig->openedUrls.isEmpty());
    }

    // Catches a store that does not answer at all leaving the sign-in hanging.
    void deadStore()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        m_rig->environment.set("HALVORAN_STORE_API",
                               "http://127.0.0.1:" + QByteArray::number(port) + "/api/stripe");
        m_wallet = m_rig->makeWallet();
        QSignalSpy failed(m_wallet.get(), &HalvoranWallet::signInFailed);
        m_wallet->startSignIn(QString(), QString());
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.at(0).at(0).toString(), couldNotReach);
    }

    // Catches the late reply of an earlier start taking over from the sign-in the player
    // started last.
    void staleStartIgnored()
    {
        m_rig->server.script(m_rig->storePrefix + u"/link/device/start"_s,
                             {FakeReply::ok("{\"deviceCode\":\"stale\",\"userCode\":\"OLD\","
                                            "\"verifyUrl\":\"https://x.example/\"}")
                                  .withDelay(400)});
        m_wallet = m_rig->makeWallet();
        QSignalSpy codes(m_wallet.get(), &HalvoranWallet::signInCode);
        QSignalSpy finished(&m_rig->manager, &QNetworkAccessManager::finished);
        m_wallet->startSignIn(QString(), QString());
        QTRY_COMPARE(m_rig->storeRequests(u"/link/device/start"_s).size(), 1);
        m_wallet->startSignIn(QString(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(finished.size() >= 2 && codes.size() >= 1, 10000);
        QTRY_VERIFY(!m_rig->storeRequests(u"/link/device/poll"_s).isEmpty());
        QCOMPARE(codes.size(), 1);
        QCOMPARE(codes.at(0).at(0).toString(), u"HLVR-0001"_s);
        for (const FakeRequest &poll : m_rig->storeRequests(u"/link/device/poll"_s))
            QVERIFY(!poll.body.contains("stale"));
    }

    // Catches a server-supplied page opened in the browser over plain http or elsewhere than
    // this machine, or opened although the player asked for no browser.
    void verifyPageOpening_data()
    {
        QTest::addColumn<QString>("verifyUrl");
        // A null value leaves HALVORAN_NO_BROWSER unset; set, even empty, it keeps the browser
        // shut.
        QTest::addColumn<QByteArray>("noBrowser");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << u"https://quennith.net/device"_s << QByteArray() << true;
        QTest::newRow("loopback under the test base") << QString() << QByteArray() << true;
        QTest::newRow("plain http elsewhere")
            << u"http://quennith.net/device"_s << QByteArray() << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << QByteArray() << false;
        QTest::newRow("no browser") << u"https://quennith.net/device"_s << QByteArray("1") << false;
        QTest::newRow("no browser, set but empty")
            << u"https://quennith.net/device"_s << QByteArray("") << false;
    }
    void verifyPageOpening()
    {
        QFETCH(QString, verifyUrl);
        QFETCH(QByteArray, noBrowser);
        QFETCH(bool, opened);
        if (!noBrowser.isNull())
            m_rig->environment.set("HALVORAN_NO_BROWSER", noBrowser);
        m_rig->store->setVerifyUrl(verifyUrl);
        m_wallet = m_rig->makeWallet();
        QSignalSpy codes(m_wallet.get(), &HalvoranWallet::signInCode);
        m_wallet->startSignIn(QString(), QString());
        QVERIFY(codes.wait(10000));
        QCOMPARE(m_rig->openedUrls.size(), opened ? 1 : 0);
        // Refused or not, the code is shown and polling goes on.
        QTRY_VERIFY(!m_rig->storeRequests(u"/link/device/poll"_s).isEmpty());
    }

    // Catches a sign-out that keeps the token on disk or in memory, does not tell the store,
    // loses game tokens, or lets the stream come back.
    void signOut_data()
    {
        QTest::addColumn<bool>("withGameToken");
        QTest::newRow("only the web account") << false;
        QTest::newRow("with a game token") << true;
    }
    void signOut()
    {
        QFETCH(bool, withGameToken);
        const QJsonObject games =
            withGameToken ? QJsonObject{{u"0123abcd-0000-0000-0000-000000000000"_s, u"game-1"_s}}
                          : QJsonObject{};
        const QString token = m_rig->writeSignedInStore(games);
        QVERIFY(!token.isEmpty());
        m_wallet = m_rig->makeWallet();
        QTRY_COMPARE(m_wallet->conn(), HalvoranWallet::Connecting);
        QTRY_COMPARE(m_rig->store->openStreamCount(), 1);
        QStringList lines;
        recordSignals(*m_wallet, &lines);

        m_wallet->signOut();

        QCOMPARE(lines, (QStringList{u"conn 0"_s, u"signed out"_s, u"changed -"_s}));
        QVERIFY(!m_wallet->isSignedIn());
        QVERIFY(!m_wallet->secretTokens().contains(token));
        QTRY_COMPARE(m_rig->storeRequests(u"/wallet/unlink"_s).size(), 1);
        const FakeRequest unlink = m_rig->storeRequests(u"/wallet/unlink"_s).at(0);
        QCOMPARE(unlink.header("Authorization"), "Bearer " + token.toUtf8());
        QCOMPARE(unlink.body, QByteArray("{}"));
        if (withGameToken) {
            QCOMPARE(m_rig->storeFileBytes(),
                     QByteArray("{\"games\":{\"0123abcd-0000-0000-0000-000000000000\":\"game-1\"},"
                                "\"name\":\"\",\"picture\":\"\",\"token\":\"\"}"));
            QCOMPARE(WalletRig::fileMode(m_rig->storeFilePath()), 0600u);
        } else {
            QVERIFY(!QFileInfo::exists(m_rig->storeFilePath()));
        }
        QCOMPARE(m_wallet->conn(), HalvoranWallet::Offline);
        QVERIFY(!QTest::qWaitFor(
            [&] { return m_rig->storeRequests(u"/wallet/stream"_s).size() > 1; }, 400));
        QCOMPARE(m_wallet->conn(), HalvoranWallet::Offline);
    }

    // Catches a sign-out while signed out sending an unlink without a token, or skipping the
    // signals the window waits for.
    void signOutWhileSignedOut()
    {
        m_wallet = m_rig->makeWallet();
        QStringList lines;
        recordSignals(*m_wallet, &lines);
        m_wallet->signOut();
        QCOMPARE(lines, (QStringList{u"signed out"_s, u"changed -"_s}));
        QVERIFY(!QTest::qWaitFor([&] { return !m_rig->server.requests().isEmpty(); }, 200));
    }

    // Catches a sign-out during a pending sign-in letting its poll finish the sign-in.
    void signOutCancelsPendingSignIn()
    {
        m_rig->store->setPollHoldMs(200);
        m_wallet = m_rig->makeWallet();
        QSignalSpy codes(m_wallet.get(), &HalvoranWallet::signInCode);
        QSignalSpy signedIn(m_wallet.get(), &HalvoranWallet::signedInChanged);
        m_wallet->startSignIn(QString(), QString());
        QVERIFY(codes.wait(10000));
        m_wallet->signOut();
        m_rig->store->approve();
        QVERIFY(!QTest::qWaitFor([&] { return m_wallet->isSignedIn(); }, 600));
        QCOMPARE(signedIn.size(), 1);
        QCOMPARE(signedIn.at(0).at(0).toBool(), false);
    }

    // Catches a restart that forgets the web account, or a broken store file taken for one.
    void storeFileAtStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("malformed") << QByteArray("{\"token\":\"abc\"") << false;
        QTest::newRow("array") << QByteArray("[\"token\"]") << false;
        QTest::newRow("token not a string") << QByteArray("{\"token\":5}") << false;
        QTest::newRow("http picture kept as stored")
            << QByteArray("{\"name\":\"Wren\",\"picture\":\"http://x/p.png\"}") << false;
    }
    void storeFileAtStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, signedIn);
        m_rig->environment.writeFile(
            QDir(m_rig->environment.root()).relativeFilePath(m_rig->storeFilePath()), content);
        m_wallet = m_rig->makeWallet();
        QCOMPARE(m_wallet->isSignedIn(), signedIn);
        QCOMPARE(m_rig->storeFileBytes(), content);
        if (content.contains("http://x/p.png"))
            QCOMPARE(m_wallet->snapshot().picture, u"http://x/p.png"_s);
        QVERIFY(!QTest::qWaitFor([&] { return !m_rig->server.requests().isEmpty(); }, 200));
    }

    // Catches a stored sign-in that does not reconnect the stream at start.
    void storedSignInOpensTheStream()
    {
        const QString token = m_rig->writeSignedInStore();
        m_wallet = m_rig->makeWallet();
        QVERIFY(m_wallet->isSignedIn());
        QCOMPARE(m_wallet->snapshot().name, u"Wren"_s);
        QVERIFY(!m_wallet->snapshot().valid);
        QTRY_COMPARE(m_rig->storeRequests(u"/wallet/stream"_s).size(), 1);
        const FakeRequest stream = m_rig->storeRequests(u"/wallet/stream"_s).at(0);
        QCOMPARE(stream.header("Accept"), QByteArray("text/event-stream"));
        QCOMPARE(stream.header("Authorization"), "Bearer " + token.toUtf8());
    }

private:
    std::optional<WalletRig> m_rig;
    std::unique_ptr<HalvoranWallet> m_wallet;
};

QTEST_GUILESS_MAIN(HalvoranWalletSignInTest)
#include "tst_halvoranwalletsignin.moc"
