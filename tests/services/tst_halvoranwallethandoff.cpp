// The hand-off of a player's game wallet token to a game folder, against the store and session
// server fakes: which folder states need a join and a mint, what each request carries, and what
// the game finds afterwards.
#include "FakeSessionServer.h"
#include "WalletRig.h"
#include "services/GameWalletConfig.h"
#include "services/StoreApi.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// Drives a real wallet object through handOff() and judges it by three traces: the requests the
// fakes recorded, the wallet file in the game folder and the wallet's own store file. init()
// builds the rig with both fakes, then a test prepares the store file and folder, makes the wallet
// and calls handOff(). The result comes back in handoffDone as canonical uuid, success and
// message. Anything the wallet should find, such as stored tokens, environment switches or
// scripted replies, must be in place before the hand-off. cleanup() then looks for leaked tokens
// in the log before it takes the rig down.
Q_DECLARE_METATYPE(FakeReply)

namespace {

// Undashed and upper-case on purpose: it differs in spelling from the canonical form below, so a
// place that forgets to convert, or converts when it should not, shows up in a comparison.
const QString playerUuid = u"0123456789ABCDEF0123456789ABCDEF"_s;
const QString canonical = u"01234567-89ab-cdef-0123-456789abcdef"_s;
const QString otherCanonical = u"fedcba98-7654-3210-fedc-ba9876543210"_s;

// The default token is the one init() grants a session for. Passing another makes the join fail,
// and passing an empty one leaves nothing to join with.
Account player(const QString &accessToken = u"mc-access-1"_s)
{
    Account account;
    account.uuid = playerUuid;
    account.name = u"Wren"_s;
    account.accessToken = accessToken;
    return account;
}

// A file that can't be opened reads as empty, so a missing file fails the caller's comparison
// instead of needing a check of its own.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QJsonObject keeps its keys sorted, so the order in which a test lists the fields doesn't matter:
// username, uuid, serverId comes out as serverId, username, uuid. That is what makes byte-for-byte
// comparison possible.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// What a game folder holds before the hand-off.
enum class Start {
    Empty,
    ConfigOfThisPlayer,
    ConfigWithOldBase,
    ConfigOfAnotherPlayer,
    ConfigWithoutPlayer,
    ConfigWithEmptyToken,
};

} // namespace

// Lets Start be a column of a test table. It has to follow the enum and stand outside the unnamed
// namespace, because it specialises a Qt template.
Q_DECLARE_METATYPE(Start)

class HalvoranWalletHandOffTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The wallet is not made here, because each test first decides what the store file holds and
    // which timing applies.
    void init()
    {
        m_rig.emplace();
        // The session fake answers on the rig's server, so the rig has to exist first.
        m_sessions.emplace(m_rig->server);
        m_sessions->grantSession(u"mc-access-1"_s, playerUuid);
        // Ties the two fakes together: the store judges a mint's server id by the joins the
        // session fake has seen, so an invented id can't pass.
        m_rig->store->setJoinCheck(FakeStoreApi::joinCheckFor(*m_sessions));
        m_gameFolder = m_rig->environment.path(u"instances/main"_s);
    }
    void cleanup()
    {
        if (m_wallet) {
            // Tokens the store issued are added to those the wallet still holds, since a token
            // from an exchange that went wrong may not be among the wallet's own.
            QStringList secrets = m_wallet->secretTokens() << u"mc-access-1"_s;
            secrets += m_rig->store->issuedGameTokens();
            // An empty result means that no log line held one of the secrets.
            QCOMPARE(m_rig->lineWithSecret(secrets), QString());
        }
        // Reverse order of building: the wallet goes while the servers it talks to still exist,
        // and the session fake goes before the server it was attached to.
        m_wallet.reset();
        m_sessions.reset();
        m_rig.reset();
    }

    // Catches a join or mint that carries the wrong fields or headers, a mint not tied to the
    // join, and a config or store file of the wrong shape or readable by others.
    void linksThroughJoinAndMint()
    {
        signInWallet();
        // Set up before the call, so that a signal sent from inside handOff() is caught too.
        QSignalSpy done(m_wallet.get(), &HalvoranWallet::handoffDone);
        m_wallet->handOff(player(), m_gameFolder);
        QVERIFY(done.wait(10000));
        QCOMPARE(done.at(0), (QList<QVariant>{canonical, true, u"linked"_s}));

        const QList<FakeRequest> joins = m_rig->server.requests(u"/session/minecraft/join"_s);
        QCOMPARE(joins.size(), 1);
        const QJsonObject join = QJsonDocument::fromJson(joins.at(0).body).object();
        // keys() is sorted, and comparing the whole list also refuses an extra field.
        QCOMPARE(join.keys(), (QStringList{u"accessToken"_s, u"selectedProfile"_s, u"serverId"_s}));
        QCOMPARE(join.value("accessToken"_L1).toString(), u"mc-access-1"_s);
        // The join carries the uuid as the account spells it, while the mint, the config and the
        // store file below use the canonical form.
        QCOMPARE(join.value("selectedProfile"_L1).toString(), playerUuid);
        const QString serverId = join.value("serverId"_L1).toString();
        // The value differs from run to run, so its shape is checked here and the value itself is
        // carried on to the mint comparison below.
        QVERIFY(QRegularExpression(u"^[0-9a-f]{40}$"_s).match(serverId).hasMatch());
        QCOMPARE(joins.at(0).header("Content-Type"), QByteArray("application/json"));
        // The join proves the player by the access token in its body. The store's bearer token has
        // no business at the session server.
        QVERIFY(!joins.at(0).headers.contains("authorization"));
        QVERIFY(!joins.at(0).header("User-Agent").startsWith("Halvoran"));

        const QList<FakeRequest> mints = m_rig->storeRequests(u"/wallet/mint"_s);
        QCOMPARE(mints.size(), 1);
        // The same server id as in the join is what lets the store connect the two requests.
        QCOMPARE(mints.at(0).body, compact({{"username"_L1, u"Wren"_s},
                                            {"uuid"_L1, canonical},
                                            {"serverId"_L1, serverId}}));
        // The mint is authorised by the web account's token, not by the Minecraft access token.
        QCOMPARE(mints.at(0).header("Authorization"), "Bearer " + m_storeToken.toUtf8());

        const QString gameToken = m_rig->store->issuedGameTokens().value(0);
        const QString configPath = gameWalletConfigPath(m_gameFolder);
        // Compared as bytes, so a missing field, an added one or a different layout all fail.
        QCOMPARE(readAll(configPath), compact({{"base"_L1, storeApiBase()},
                                               {"from"_L1, u"launcher"_s},
                                               {"token"_L1, gameToken},
                                               {"uuid"_L1, canonical}}));
        // The file holds a token, so only its owner may read or write it.
        QCOMPARE(WalletRig::fileMode(configPath), 0600u);
        const QJsonObject store = QJsonDocument::fromJson(m_rig->storeFileBytes()).object();
        // The token is remembered under the canonical uuid, which is how a later hand-off finds it
        // whatever spelling the account uses.
        QCOMPARE(store.value("games"_L1).toObject(), (QJsonObject{{canonical, gameToken}}));
        QVERIFY(m_wallet->secretTokens().contains(gameToken));
    }

    // Catches a folder state that leads to the wrong exchange, a token of another player left
    // for this one, and an outcome reported with the wrong result.
    void folderStates_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("remembered");
        // Whether the store file already holds a game token for this player.
        QTest::addColumn<QString>("message");
        // Also the number of joins expected, since each mint in this table follows one.
        QTest::addColumn<int>("mints");
        QTest::addColumn<QString>("tokenAfter"); // "minted", "kept", "remembered" or "none"
        QTest::newRow("empty folder")
            << Start::Empty << true << false << u"linked"_s << 1 << u"minted"_s;
        QTest::newRow("config of this player")
            << Start::ConfigOfThisPlayer << true << false << u"already linked"_s << 0 << u"kept"_s;
        // Signed out on purpose: bringing the base up to date must work without the store, so the
        // token stays and no request is sent.
        QTest::newRow("config with an old base")
            << Start::ConfigWithOldBase << false << false << u"already linked"_s << 0 << u"kept"_s;
        QTest::newRow("config of another player")
            << Start::ConfigOfAnotherPlayer << true << false << u"linked"_s << 1 << u"minted"_s;
        // A token that names no owner can't be taken for this player's, so it is replaced like
        // another player's.
        QTest::newRow("config without a player")
            << Start::ConfigWithoutPlayer << true << false << u"linked"_s << 1 << u"minted"_s;
        QTest::newRow("config with an empty token")
            << Start::ConfigWithEmptyToken << true << false << u"linked"_s << 1 << u"minted"_s;
        QTest::newRow("remembered while signed out")
            << Start::Empty << false << true << u"reused"_s << 0 << u"remembered"_s;
        QTest::newRow("another player's config, remembered token")
            << Start::ConfigOfAnotherPlayer << false << true << u"reused"_s << 0 << u"remembered"_s;
        // The empty message stands for no signal at all: without a sign-in or a remembered token
        // there is nothing to hand over.
        QTest::newRow("signed out, nothing remembered")
            << Start::Empty << false << false << QString() << 0 << u"none"_s;
    }
    void folderStates()
    {
        QFETCH(Start, start);
        QFETCH(bool, signedIn);
        QFETCH(bool, remembered);
        QFETCH(QString, message);
        QFETCH(int, mints);
        QFETCH(QString, tokenAfter);
        const QJsonObject games =
            remembered ? QJsonObject{{canonical, u"remembered-1"_s}} : QJsonObject{};
        if (signedIn) {
            signInWallet(games);
        } else {
            // An empty token means signed out, while the games map may still hold tokens.
            // writeFile() takes a path relative to the environment's root, hence the conversion.
            m_rig->environment.writeFile(
                QDir(m_rig->environment.root()).relativeFilePath(m_rig->storeFilePath()),
                compact({{"token"_L1, QString()}, {"games"_L1, games}}));
            m_wallet = m_rig->makeWallet();
        }
        writeStartConfig(start);
        QSignalSpy done(m_wallet.get(), &HalvoranWallet::handoffDone);

        m_wallet->handOff(player(), m_gameFolder);

        if (message.isEmpty()) {
            QVERIFY(!done.wait(300));
        } else {
            // A hand-off that needs no request may report before handOff() returns. wait() sees
            // new signals only, so without the count it would run into its time-out.
            QVERIFY(done.count() == 1 || done.wait(10000));
            QCOMPARE(done.at(0), (QList<QVariant>{canonical, true, message}));
        }
        QCOMPARE(m_rig->storeRequests(u"/wallet/mint"_s).size(), mints);
        QCOMPARE(m_rig->server.requests(u"/session/minecraft/join"_s).size(), mints);
        const QJsonObject config = readGameWalletConfig(m_gameFolder);
        const QString token = config.value("token"_L1).toString();
        if (tokenAfter == "minted"_L1)
            QCOMPARE(token, m_rig->store->issuedGameTokens().value(0));
        else if (tokenAfter == "kept"_L1)
            QCOMPARE(token, u"kept-1"_s);
        else if (tokenAfter == "remembered"_L1)
            QCOMPARE(token, u"remembered-1"_s);
        // Whichever way the token came, the file must name this player and the current base. For
        // the old-base row this proves the rewrite, and for another player's config the change of
        // owner.
        if (tokenAfter != "none"_L1) {
            QCOMPARE(config.value("uuid"_L1).toString(), canonical);
            QCOMPARE(config.value("base"_L1).toString(), storeApiBase());
        }
        // The rewrite must keep fields it doesn't know.
        if (start == Start::ConfigWithOldBase)
            QCOMPARE(config.value("extra"_L1).toString(), u"kept"_s);
    }

    // Catches a failed join or mint reported as success, leaving a config behind, or holding
    // back the next attempt.
    void failures_data()
    {
        QTest::addColumn<QString>("accessToken");
        QTest::addColumn<FakeReply>("joinReply");
        QTest::addColumn<FakeReply>("mintReply");
        QTest::addColumn<QString>("message");
        // A default reply stands for no script: failures() then leaves that request to the fake's
        // normal handling.
        const FakeReply none;
        // init() granted no session for this token, so the session fake refuses it by itself.
        QTest::newRow("join refused")
            << u"mc-access-unknown"_s << none << none << u"Mojang session check failed"_s;
        // A session server that was reached and kept quiet is named, not blamed on the account.
        QTest::newRow("join never answered")
            << u"mc-access-1"_s << FakeReply::withStatus(204).withDelay(5000) << none
            << u"127.0.0.1 didn't answer in time"_s;
        QTest::newRow("join unauthorised") << u"mc-access-1"_s << FakeReply::withStatus(401) << none
                                           << u"Mojang session check failed"_s;
        // A session server that fails is named: the account is not to blame.
        for (const int status : {500, 502, 504})
            QTest::addRow("join server answers %d", status)
                << u"mc-access-1"_s << FakeReply::withStatus(status) << none
                << u"127.0.0.1 answered with an error (HTTP %1)"_s.arg(status);
        QTest::newRow("mint error")
            << u"mc-access-1"_s << none
            << FakeReply::withStatus(500, "{\"error\":\"mint is down\"}") << u"mint is down"_s;
        // The status decides, not the body: a token inside an error answer must be neither used
        // nor stored.
        QTest::newRow("mint error page with a token")
            << u"mc-access-1"_s << none
            << FakeReply::withStatus(500, "{\"token\":\"half-made\",\"error\":\"rolled back\"}")
            << u"rolled back"_s;
        // Status 200 with JSON cut off in the middle: the hand-off fails, but with an empty
        // message.
        QTest::newRow("mint malformed")
            << u"mc-access-1"_s << none << FakeReply::ok("{\"tok") << QString();
        // The leading spaces are legal JSON, so the body would give a valid token if it were
        // waited out. The hand-off has to end because of the rate.
        QTest::newRow("mint trickles")
            << u"mc-access-1"_s << none
            << FakeReply::paced(QByteArray(64 * 1024, ' ') + "{\"token\":\"t\"}", 1, 100)
            << u"127.0.0.1 is too slow (under 1 KiB/s for 1.2 s)"_s;
    }
    void failures()
    {
        QFETCH(QString, accessToken);
        QFETCH(FakeReply, joinReply);
        QFETCH(FakeReply, mintReply);
        WalletTiming timing = WalletRig::fastTiming();
        // Far below the 5000 ms delay of the "join never answered" row, so that row ends by
        // time-out.
        timing.joinTimeout = std::chrono::milliseconds(300);
        signInWallet({}, timing);
        if (joinReply.status != 200 || joinReply.delayMs > 0)
            m_rig->server.script(u"/session/minecraft/join"_s, {joinReply});
        // Status alone isn't enough here: the malformed row answers 200 and is recognised by its
        // body.
        if (mintReply.status != 200 || !mintReply.body.isEmpty() || mintReply.openStream)
            m_rig->server.script(m_rig->storePrefix + u"/wallet/mint"_s, {mintReply});
        QSignalSpy done(m_wallet.get(), &HalvoranWallet::handoffDone);

        m_wallet->handOff(player(accessToken), m_gameFolder);
        QVERIFY(done.wait(10000));
        QTEST(done.at(0).at(2).toString(), "message");
        QCOMPARE(done.at(0).at(1).toBool(), false);
        QVERIFY(!QFile::exists(gameWalletConfigPath(m_gameFolder)));
        QVERIFY(!m_rig->storeFileBytes().contains("half-made"));

        // Nothing is left in flight: the next start tries again, and succeeds.
        m_wallet->handOff(player(), m_gameFolder);
        QVERIFY(done.wait(10000));
        // Index 1, because the spy still holds the failure at 0. The scripted reply was used up by
        // the first attempt, and this one uses the token that has a session.
        QCOMPARE(done.at(1), (QList<QVariant>{canonical, true, u"linked"_s}));
    }

    // Catches a mint that claims a session join without one: no access token, or a local test
    // set-up, mints without a server id; the test switch alone does nothing.
    void mintWithoutJoin_data()
    {
        QTest::addColumn<QString>("accessToken");
        QTest::addColumn<bool>("offlineSwitch");
        QTest::addColumn<bool>("joined");
        QTest::newRow("no access token") << QString() << false << false;
        QTest::newRow("offline switch under a local store") << u"mc-access-1"_s << true << false;
    }
    void mintWithoutJoin()
    {
        QFETCH(QString, accessToken);
        QFETCH(bool, offlineSwitch);
        if (offlineSwitch)
            m_rig->environment.set("HALVORAN_TEST_OFFLINE_MINT", "1");
        signInWallet();
        QSignalSpy done(m_wallet.get(), &HalvoranWallet::handoffDone);
        m_wallet->handOff(player(accessToken), m_gameFolder);
        QVERIFY(done.wait(10000));
        QCOMPARE(done.at(0).at(2).toString(), u"linked"_s);
        QVERIFY(m_rig->server.requests(u"/session/minecraft/join"_s).isEmpty());
        // The serverId field is left out altogether rather than sent empty, so the mint makes no
        // claim to a join.
        QCOMPARE(m_rig->storeRequests(u"/wallet/mint"_s).at(0).body,
                 compact({{"username"_L1, u"Wren"_s}, {"uuid"_L1, canonical}}));
    }

    // Catches two quick starts of the same game sending two joins and mints; other folders
    // still go ahead.
    void quickStartsShareOneMint()
    {
        signInWallet();
        QSignalSpy done(m_wallet.get(), &HalvoranWallet::handoffDone);
        const QString otherFolder = m_rig->environment.path(u"instances/other"_s);
        m_wallet->handOff(player(), m_gameFolder);
        m_wallet->handOff(player(), m_gameFolder);
        // Same player, other folder: the sharing goes by folder. No token has been remembered yet,
        // so this hand-off needs its own join and mint.
        m_wallet->handOff(player(), otherFolder);
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, 10000);
        // Three calls give two signals. The extra wait would reveal a late third one from the
        // repeated call.
        QVERIFY(!done.wait(300));
        QCOMPARE(m_rig->server.requests(u"/session/minecraft/join"_s).size(), 2);
        QCOMPARE(m_rig->storeRequests(u"/wallet/mint"_s).size(), 2);
    }

    // Catches a config that cannot be written reported as linked or reused.
    void configWriteFailure_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::newRow("minted") << false;
        QTest::newRow("remembered") << true;
    }
    void configWriteFailure()
    {
        QFETCH(bool, remembered);
        signInWallet(remembered ? QJsonObject{{canonical, u"remembered-1"_s}} : QJsonObject{});
        // A file where the config folder should be.
        m_rig->environment.writeFile(u"instances/main/config"_s, "not a folder");
        QSignalSpy done(m_wallet.get(), &HalvoranWallet::handoffDone);
        m_wallet->handOff(player(), m_gameFolder);
        // The remembered token needs no request, so its failure may be reported before handOff()
        // returns, while the minted one comes later.
        QVERIFY(done.count() == 1 || done.wait(10000));
        QCOMPARE(done.at(0).at(1).toBool(), false);
        // Only the start is compared, leaving room for details after it.
        QVERIFY(done.at(0).at(2).toString().startsWith(u"Couldn't write the game's wallet file"_s));
        // A minted token is still remembered for the next start.
        const QJsonObject store = QJsonDocument::fromJson(m_rig->storeFileBytes()).object();
        QVERIFY(!store.value("games"_L1).toObject().value(canonical).toString().isEmpty());
    }

    // Catches spellings of one player keyed apart.
    void canonicalForms_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << u"0123456789abcdef0123456789abcdef"_s << canonical;
        QTest::newRow("dashed upper-case")
            << u"01234567-89AB-CDEF-0123-456789ABCDEF"_s << canonical;
        // Dashes are dropped wherever they stand and set anew: these 32 digits come out grouped
        // 8-4-4-4-12.
        QTest::newRow("odd dashes") << u"0123-456789abcdef0123456789abcd-ef"_s << canonical;
        // Five digits can't be grouped as a uuid, so the text is only lower-cased and stripped of
        // dashes: AB-CD-1 gives abcd1.
        QTest::newRow("other length") << u"AB-CD-1"_s << u"abcd1"_s;
    }
    void canonicalForms()
    {
        QFETCH(QString, uuid);
        Account account;
        account.uuid = uuid;
        QTEST(canonicalUuid(account), "key");
    }

private:
    // Writes the store file first and makes the wallet second, so the wallet starts out signed in.
    // The token is kept for checking the mint's Authorization header.
    void signInWallet(const QJsonObject &games = {},
                      const WalletTiming &timing = WalletRig::fastTiming())
    {
        m_storeToken = m_rig->writeSignedInStore(games);
        QVERIFY(!m_storeToken.isEmpty());
        m_wallet = m_rig->makeWallet(timing);
    }

    void writeStartConfig(Start start)
    {
        // Must name the same file as gameWalletConfigPath(m_gameFolder), with m_gameFolder being
        // instances/main under the environment's root. Otherwise the wallet would see an empty
        // folder.
        const QString relative = u"instances/main/config/halvoran-wallet.json"_s;
        const QString base = storeApiBase();
        switch (start) {
        case Start::Empty:
            return;
        case Start::ConfigOfThisPlayer:
            m_rig->environment.writeFile(
                relative,
                compact({{"token"_L1, u"kept-1"_s}, {"base"_L1, base}, {"uuid"_L1, canonical}}));
            return;
        case Start::ConfigWithOldBase:
            // Differs from this player's good config in the base, and carries an extra field to
            // show whether the rewrite preserves it.
            m_rig->environment.writeFile(relative, compact({{"token"_L1, u"kept-1"_s},
                                                            {"base"_L1, u"https://old.example"_s},
                                                            {"uuid"_L1, canonical},
                                                            {"extra"_L1, u"kept"_s}}));
            return;
        case Start::ConfigOfAnotherPlayer:
            m_rig->environment.writeFile(relative, compact({{"token"_L1, u"theirs-1"_s},
                                                            {"base"_L1, base},
                                                            {"uuid"_L1, otherCanonical}}));
            return;
        case Start::ConfigWithoutPlayer:
            m_rig->environment.writeFile(relative,
                                         compact({{"token"_L1, u"theirs-1"_s}, {"base"_L1, base}}));
            return;
        case Start::ConfigWithEmptyToken:
            m_rig->environment.writeFile(
                relative,
                compact({{"token"_L1, QString()}, {"base"_L1, base}, {"uuid"_L1, canonical}}));
            return;
        }
    }

    // Members are destroyed in reverse order, so declaring the rig first and the wallet last gives
    // the same order as cleanup(), even if a failed check there returns before the resets.
    std::optional<WalletRig> m_rig;
    std::optional<FakeSessionServer> m_sessions;
    std::unique_ptr<HalvoranWallet> m_wallet;
    // Filled by signInWallet(), and empty in tests that start signed out.
    QString m_storeToken;
    QString m_gameFolder;
};

// Runs the tests with an event loop but without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(HalvoranWalletHandOffTest)
#include "tst_halvoranwallethandoff.moc"
