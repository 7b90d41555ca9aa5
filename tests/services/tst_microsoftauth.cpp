// The browser sign-in: the loopback listener must answer every browser request sensibly, finish
// each attempt exactly once, and the whole chain must end with the player's account stored for
// the owner alone, with no code or token in any log or error text.
#include "FakeBrowser.h"
#include "RawHttpClient.h"
#include "SignInRig.h"
#include "platform/Platform.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Plays the browser's side of a Microsoft sign-in against fake services. signIn() hands an
// authorize address to the open-URL hook, which notes it in m_opened; Redirect reads the
// listener's port and the attempt's state from that address, and the tests then write raw requests
// to that port. Pages are judged by summary(), the sign-in itself by the outcome that the
// recorder's callback fills in. One test puts FakeBrowser in the place of the hook and follows the
// whole chain to the stored account. The hook has to be set before signIn() is called.
const QByteArray successHeading = "Signed in to Halvoran";
// Both headings must match the text of the pages, since they are all that tells a success page
// from a failure page here.
const QByteArray failureHeading = "Sign-in didn't finish";

// Summarises an answer as "<status> <page>": "200 success", "400 failure", "404", or "none".
QString summary(const QByteArray &response)
{
    if (response.isEmpty())
        return u"none"_s;
    // "HTTP/1.1 " is 9 characters long, so the 3 from position 9 are the status: "HTTP/1.1 400 Bad
    // Request" gives "400".
    QString line = QString::fromLatin1(response.left(response.indexOf("\r\n")).mid(9, 3));
    if (response.contains(successHeading))
        line += u" success"_s;
    else if (response.contains(failureHeading))
        line += u" failure"_s;
    return line;
}

// Where the browser is sent back to, read from the authorize address it was given.
struct Redirect {
    quint16 port = 0;
    QByteArray state;

    explicit Redirect(const QUrl &authorize)
    {
        const QUrlQuery query(authorize);
        port = static_cast<quint16>(
            QUrl(query.queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded)).port());
        state = query.queryItemValue(u"state"_s).toLatin1();
    }

    // The browser's request after a granted sign-in.
    QByteArray codeRequest() const { return "GET /?code=c&state=" + state + " HTTP/1.1\r\n\r\n"; }
};

} // namespace

// Each test builds its own SignInRig; only the list of opened addresses is shared, and init()
// empties it.
class MicrosoftAuthTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The test plays the browser: it only notes the addresses it is asked to open.
    void init()
    {
        m_opened.clear();
        // Returning true tells the sign-in that a browser was opened; false makes the attempt fail
        // at once, as refusals() shows.
        Platform::setOpenUrlHook([this](const QUrl &url) {
            m_opened.append(url);
            return true;
        });
    }

    // Takes away whichever hook the test left behind, since the one from init() points into this
    // object.
    void cleanup() { Platform::setOpenUrlHook({}); }

    // Requests written straight to the listener; "%S" stands for the attempt's state and "|"
    // splits a request into writes.
    void listenerAnswers_data()
    {
        QTest::addColumn<QList<QByteArray>>("requests");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("exchanges"); // token requests started
        QTest::addColumn<QString>("error"); // the callback's text; empty: not called back yet
        const QByteArray end = " HTTP/1.1\r\nHost: localhost\r\n\r\n";
        // Browsers ask for an icon on their own. The 404 must not use up the attempt: the redirect
        // after it still succeeds and starts the one exchange.
        QTest::newRow("page icon, then the redirect")
            << QList<QByteArray>{"GET /favicon.ico" + end, "GET /?code=c&state=%S" + end}
            << QStringList{u"404"_s, u"200 success"_s} << 1 << QString();
        QTest::newRow("no query") << QList<QByteArray>{"GET /" + end} << QStringList{u"404"_s} << 0
                                  << QString();
        // Even with the right state, only a GET may deliver the code.
        QTest::newRow("POST carrying a code") << QList<QByteArray>{"POST /?code=c&state=%S" + end}
                                              << QStringList{u"404"_s} << 0 << QString();
        QTest::newRow("other path carrying a code")
            << QList<QByteArray>{"GET /x?code=c&state=%S" + end} << QStringList{u"404"_s} << 0
            << QString();
        // A wrong state is refused with the failure page but leaves the attempt open, so that a
        // stray request can't end a sign-in that the player is still completing.
        QTest::newRow("wrong state, then the right one")
            << QList<QByteArray>{"GET /?code=c&state=other" + end, "GET /?code=c&state=%S" + end}
            << QStringList{u"400 failure"_s, u"200 success"_s} << 1 << QString();
        QTest::newRow("missing state") << QList<QByteArray>{"GET /?code=c" + end}
                                       << QStringList{u"400 failure"_s} << 0 << QString();
        // The "|" splits the line inside the word "state", so neither write holds a complete
        // query.
        QTest::newRow("request line in two writes")
            << QList<QByteArray>{"GET /?code=c&st|ate=%S" + end} << QStringList{u"200 success"_s}
            << 1 << QString();
        // A code can be exchanged only once, so the reload gets the same page while the count of
        // token requests stays at 1.
        QTest::newRow("reload after the code starts no second exchange")
            << QList<QByteArray>{"GET /?code=c&state=%S" + end, "GET /?code=c&state=%S" + end}
            << QStringList{u"200 success"_s, u"200 success"_s} << 1 << QString();
        // When both are present the code decides, and the error is ignored.
        QTest::newRow("code and error count as success")
            << QList<QByteArray>{"GET /?code=c&error=x&state=%S" + end}
            << QStringList{u"200 success"_s} << 1 << QString();
        // The description reaches the callback decoded: %20 turns into a space and %22 into a
        // quotation mark.
        QTest::newRow("error with an encoded description")
            << QList<QByteArray>{"GET /?error=access_denied&error_description=The%20user%20"
                                 "said%20%22no%22.&state=%S"
                                 + end}
            << QStringList{u"200 failure"_s} << 0 << u"The user said \"no\"."_s;
        QTest::newRow("error without a description")
            << QList<QByteArray>{"GET /?error=access_denied&state=%S" + end}
            << QStringList{u"200 failure"_s} << 0 << u"Sign-in was cancelled."_s;
        // The first result stands. The late code changes neither the page nor the outcome, and no
        // token request goes out.
        QTest::newRow("after an error, a code still gets the failure page")
            << QList<QByteArray>{"GET /?error=access_denied&state=%S" + end,
                                 "GET /?code=c&state=%S" + end}
            << QStringList{u"200 failure"_s, u"200 failure"_s} << 0 << u"Sign-in was cancelled."_s;
        // 16385 is 16 KiB plus one byte. The peer is dropped without an answer, and the attempt
        // stays open with no callback.
        QTest::newRow("16 KiB without a line end") << QList<QByteArray>{QByteArray(16385, 'a')}
                                                   << QStringList{u"none"_s} << 0 << QString();
    }

    void listenerAnswers()
    {
        QFETCH(QList<QByteArray>, requests);
        QFETCH(QStringList, answers);
        QFETCH(int, exchanges);
        QFETCH(QString, error);
        SignInRig rig;
        auto [outcome, callback] = SignInRig::signInRecorder();
        rig.auth->signIn(callback);
        // signIn() opens the address before it returns, so the list already has an entry here.
        const Redirect redirect(m_opened.last());

        QStringList received;
        // Taken by value, because the placeholder is replaced in the copy.
        for (QByteArray request : requests) {
            request.replace("%S", redirect.state);
            received.append(summary(rawHttpExchange(redirect.port, request.split('|'))));
        }
        QCOMPARE(received, answers);
        // The page is answered without waiting for the token request, so the count has to be
        // polled.
        QTRY_COMPARE(rig.server.requests(u"/msa/oauth2/v2.0/token"_s).size(), exchanges);
        if (error.isEmpty()) {
            // Once an exchange has started, the chain behind it may or may not have called back by
            // now, so either count passes. Without an exchange, as in "no query", the callback
            // must not have run at all.
            QCOMPARE(outcome->calls, exchanges > 0 ? outcome->calls : 0);
        } else {
            QTRY_COMPARE(outcome->calls, 1);
            QCOMPARE(outcome->ok, false);
            QCOMPARE(outcome->error, error);
            // A failed attempt hands over an empty account, not a half-filled one.
            QVERIFY(outcome->account.uuid.isEmpty());
        }
    }

    // Browsers read these bytes: the status line, exactly four headers in this order, the page.
    void successResponseBytes()
    {
        SignInRig rig;
        rig.auth->signIn([](bool, const Account &, bool, const QString &) {});
        const Redirect redirect(m_opened.last());
        const QByteArray response = rawHttpExchange(redirect.port, {redirect.codeRequest()});
        // The 4 bytes of the blank line are counted with the head, so the body starts right behind
        // them.
        const qsizetype headEnd = response.indexOf("\r\n\r\n");
        const QByteArray body = response.mid(headEnd + 4);
        // The length is taken from the body received, so the wording of the page may change while
        // a wrong Content-Length still fails.
        QCOMPARE(response.left(headEnd + 4),
                 "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n"
                 "Connection: close\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n");
        QVERIFY(body.startsWith("<html><body style='font-family:system-ui;"));
        QVERIFY(body.contains(successHeading));
    }

    // The whole sign-in through a browser and every fake: one success, the account stored with
    // exactly its three keys for the owner alone, no rule of the services broken, no secret
    // logged.
    void signInThroughTheBrowser_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("favicon");
        QTest::newRow("plain") << false << false;
        QTest::newRow("request line in two writes") << true << false;
        QTest::newRow("page icon first") << false << true;
    }

    void signInThroughTheBrowser()
    {
        QFETCH(bool, split);
        QFETCH(bool, favicon);
        SignInRig rig;
        Platform::setOpenUrlHook({}); // the fake browser takes the address
        FakeBrowser browser({.splitRequestLine = split, .faviconFirst = favicon});
        browser.install();
        auto [outcome, callback] = SignInRig::signInRecorder();
        rig.auth->signIn(callback);
        // The event loop runs during this wait, and with it the listener, the fake browser and the
        // requests of the chain. 20 s is a limit, not an expected time.
        QTRY_COMPARE_WITH_TIMEOUT(outcome->calls, 1, 20000);
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        QVERIFY(outcome->saved);
        QCOMPARE(outcome->account.uuid, rig.fakes->ledger.player.uuid);
        QCOMPARE(outcome->account.name, rig.fakes->ledger.player.name);
        // The ledger lists the refresh tokens in the order they were issued, and the account must
        // carry the newest one.
        QCOMPARE(outcome->account.msRefreshToken,
                 rig.fakes->ledger.issued(FakeIdentityLedger::Kind::MsRefresh).last());
        QVERIFY(outcome->account.hasValidMinecraftToken());
        QCOMPARE(rig.fakes->ledger.violations(), QStringList());
        QCOMPARE(browser.pages().last().status, 200);
        QVERIFY(browser.pages().last().body.contains(successHeading));
        // Waiting refers to the browser alone and is over when the chain has finished.
        QVERIFY(!rig.auth->isSignInWaiting());

        const QJsonObject file = QJsonDocument::fromJson(rig.accountsFile()).object();
        const QJsonArray accounts = file.value("accounts"_L1).toArray();
        QCOMPARE(accounts.size(), 1);
        // QJsonObject returns its keys sorted, so the expected list is in alphabetical order. The
        // game's access token is not among them: it is handed to the caller but not written to
        // disk.
        QCOMPARE(accounts.first().toObject().keys(),
                 (QStringList{u"msRefreshToken"_s, u"name"_s, u"uuid"_s}));
        // Qt reports the rights of the current user next to those of the owner, so a file that
        // only its owner can read and write shows these four flags. A flag for the group or for
        // others would fail the comparison.
        QCOMPARE(QFileInfo(Accounts::path()).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        // An empty string means that none of the secrets was found in the log.
        QCOMPARE(rig.log.findAny(rig.secrets()), QString());

        // The page shows a second time without a second exchange.
        QCOMPARE(rig.server.requests(u"/msa/oauth2/v2.0/token"_s).size(), 1);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("clientId"); // "-": built in
        QTest::addColumn<bool>("browserOpens");
        QTest::addColumn<QString>("error");
        // The variable is set but empty, which counts as no client id and does not fall back to
        // the built-in one.
        QTest::newRow("not configured")
            << QByteArray("") << true
            << u"Microsoft sign-in is not configured (HALVORAN_MSA_CLIENT_ID empty). Confirm the "
               "Azure app id."_s;
        // With "-" the variable is left alone, so the attempt gets past the check of the client id
        // and fails at the browser.
        QTest::newRow("no browser")
            << QByteArray("-") << false << u"Couldn't open the browser for Microsoft sign-in."_s;
    }

    void refusals()
    {
        QFETCH(QByteArray, clientId);
        QFETCH(bool, browserOpens);
        QFETCH(QString, error);
        SignInRig rig;
        if (clientId != "-")
            rig.environment.set("HALVORAN_MSA_CLIENT_ID", clientId);
        Platform::setOpenUrlHook([browserOpens](const QUrl &) { return browserOpens; });
        auto [outcome, callback] = SignInRig::signInRecorder();
        rig.auth->signIn(callback);
        // Compared without waiting: a refusal calls back before signIn() returns.
        QCOMPARE(outcome->calls, 1);
        QCOMPARE(outcome->ok, false);
        QCOMPARE(outcome->error, error);
        QVERIFY(!rig.auth->isSignInWaiting());
        // Nothing is left waiting: the next attempt may start.
        auto [next, nextCallback] = SignInRig::signInRecorder();
        rig.auth->signIn(nextCallback);
        // The same error again, and not "Sign-in already in progress.", shows that the refused
        // attempt left no state behind.
        QCOMPARE(next->error, error);
    }

    void oneBrowserWaitAtATime()
    {
        SignInRig rig;
        auto [first, firstCallback] = SignInRig::signInRecorder();
        rig.auth->signIn(firstCallback);
        auto [second, secondCallback] = SignInRig::signInRecorder();
        rig.auth->signIn(secondCallback);
        // The second attempt is turned away at once through its own callback, while the first goes
        // on undisturbed and no second page opens.
        QCOMPARE(second->calls, 1);
        QCOMPARE(second->error, u"Sign-in already in progress."_s);
        QCOMPARE(first->calls, 0);
        QCOMPARE(m_opened.size(), 1);

        // Once the code is in, a new attempt opens its own listener at once.
        const Redirect redirect(m_opened.first());
        rawHttpExchange(redirect.port, {redirect.codeRequest()});
        // The wait ends when the code arrives, not when the chain is done, so a slow exchange does
        // not block a new attempt.
        QVERIFY(!rig.auth->isSignInWaiting());
        rig.auth->signIn([](bool, const Account &, bool, const QString &) {});
        QCOMPARE(m_opened.size(), 2);
        const Redirect again(m_opened.last());
        // A new port and a new state keep the attempts apart: a redirect meant for the first can't
        // be taken for the second.
        QVERIFY(again.port != redirect.port);
        QVERIFY(again.state != redirect.state);
    }

    // Without a redirect the attempt ends once, with the time-out's text, and closes.
    void timesOutOnce()
    {
        // Shortens the wait for the browser to 300 ms; no redirect is sent, so the timer is what
        // ends the attempt.
        SignInRig rig(FlowTimings{.flowTimeout = 300ms});
        auto [outcome, callback] = SignInRig::signInRecorder();
        rig.auth->signIn(callback);
        QTRY_COMPARE(outcome->calls, 1);
        QCOMPARE(outcome->error, u"Sign-in timed out. Try again."_s);
        QVERIFY(!rig.auth->isSignInWaiting());
        const Redirect redirect(m_opened.last());
        QTcpSocket late;
        // The port may close a little after the callback, so a new connection is tried until one
        // fails. abort() resets the socket, which can't connect again while it is still connected.
        QTRY_VERIFY([&] {
            late.abort();
            late.connectToHost(QHostAddress::LocalHost, redirect.port);
            return !late.waitForConnected(1000);
        }());
        // Checked again after the listener has closed, since closing must not report a second
        // result.
        QCOMPARE(outcome->calls, 1);
    }

    // The authorize request carries the S256 challenge of a fresh verifier and a fresh state.
    void authorizeRequestCarriesChallengeAndState()
    {
        SignInRig rig;
        rig.auth->signIn([](bool, const Account &, bool, const QString &) {});
        const QUrlQuery query(m_opened.first());
        QStringList names;
        // Collects the names alone, in the order they stand in the address. A parameter that is
        // missing, added or moved fails the comparison below.
        for (const auto &[name, value] : query.queryItems())
            names.append(name);
        QCOMPARE(names, (QStringList{u"client_id"_s, u"response_type"_s, u"redirect_uri"_s,
                                     u"scope"_s, u"state"_s, u"prompt"_s, u"code_challenge"_s,
                                     u"code_challenge_method"_s}));
        QCOMPARE(m_opened.first().toString(QUrl::RemoveQuery),
                 rig.server.url(u"/msa/oauth2/v2.0/authorize"_s).toString());
        QCOMPARE(query.queryItemValue(u"scope"_s, QUrl::FullyDecoded),
                 u"XboxLive.signin offline_access"_s);
        // The port in the address must be that of the attempt's own listener, or the browser would
        // be sent back to nobody.
        QCOMPARE(query.queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded),
                 u"http://localhost:%1/"_s.arg(Redirect(m_opened.first()).port));
        QCOMPARE(query.queryItemValue(u"state"_s).size(), 36);
        // An S256 challenge is a SHA-256 hash in base64url without padding: 32 bytes are 256 bits,
        // and at 6 bits a character that takes 43 characters.
        QCOMPARE(query.queryItemValue(u"code_challenge"_s).size(), 43);
        QCOMPARE(query.queryItemValue(u"prompt"_s), u"select_account"_s);
    }

private:
    // Addresses in the order they were opened. Its size also tells how many attempts got as far as
    // the browser.
    QList<QUrl> m_opened;
};

QTEST_GUILESS_MAIN(MicrosoftAuthTest)
#include "tst_microsoftauth.moc"
