// The token chain turns a refresh token or a code into a stored account. Every failure must
// reach the caller exactly once with a clear text and an empty account, and leave the account
// store as it was; no token may show up in a text or a log line.
#include "ShortRateFloorWindow.h"
#include "SignInRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Kind = FakeIdentityLedger::Kind;

namespace {

// Qt's text for an HTTP error answer of the fake at path.
QString transferError(const FakeServer &server, const QString &path, const QString &reason)
{
    // QNetworkReply builds this text from the address and the HTTP reason, so for /form and "Bad
    // Request" it ends in "/form - server replied: Bad Request".
    return u"Error transferring %1 - server replied: %2"_s.arg(server.url(path).toString(), reason);
}

} // namespace

// Runs the chain without a browser: each test but the last starts from an account that the rig has
// stored and calls refresh(), which goes through Microsoft, Xbox Live, XSTS, the game login and
// the profile in turn. Faults are set on the fakes beforehand, and the recorder's outcome is read
// once its callback has run. postForm(), the form request with its rules for error texts, is
// tested on its own at the end.
class MicrosoftAuthChainTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failures_data()
    {
        // Names a fault for the fakes to apply, except "nobody-listens", which failures() arranges
        // itself.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("path");   // for texts of HTTP errors
        QTest::addColumn<QString>("reason"); // an HTTP reason, else the whole text
        const QString token = u"/msa/oauth2/v2.0/token"_s;
        // The service's own description is passed on word for word in place of Qt's text.
        QTest::newRow("token: invalid grant, its description")
            << u"token-invalid-grant"_s << QString()
            << u"AADSTS70000: The provided value for the input parameter 'refresh_token' or "
               "'assertion' is not valid."_s;
        QTest::newRow("token: no access token") << u"token-no-access-token"_s << QString()
                                                << u"Microsoft did not return an access token."_s;
        // An HTML body has no description to offer, so the text falls back to Qt's, which names
        // the address.
        QTest::newRow("token: HTML error page") << u"token-not-json"_s << token << u"Bad Gateway"_s;
        QTest::newRow("token: never answers")
            << u"token-silent"_s << QString()
            << u"127.0.0.1 didn't answer in time. Try again in a moment."_s;
        // The 1.2 s come from the 1200 ms window that failures() sets; change one and the other
        // has to follow.
        const QString tooSlow =
            u"127.0.0.1 is too slow (under 1 KiB/s for 1.2 s). Try again in a moment."_s;
        QTest::newRow("token: trickles") << u"token-trickles"_s << QString() << tooSlow;
        // Out of reach is not the same as silent.
        QTest::newRow("token: nobody listens")
            << u"nobody-listens"_s << QString()
            << u"Couldn't reach 127.0.0.1: Connection refused. Check your connection and try again."_s;
        // Qt has a fixed text for a 401, without the address, so path stays empty although this is
        // an HTTP error.
        QTest::newRow("Xbox Live: 401")
            << u"xbox-unauthorized"_s << QString() << u"Host requires authentication"_s;
        // The request succeeds here, but the answer lacks a field that the next step needs, so the
        // chain has to stop with a text of its own.
        QTest::newRow("Xbox Live: no user hash")
            << u"xbox-no-user-hash"_s << QString() << u"Xbox Live auth failed."_s;
        QTest::newRow("XSTS: no Xbox profile")
            << u"xsts-no-game"_s << QString() << u"Host requires authentication"_s;
        QTest::newRow("XSTS: no token")
            << u"xsts-no-token"_s << QString() << u"XSTS returned no token."_s;
        QTest::newRow("XSTS: never answers")
            << u"xsts-silent"_s << QString()
            << u"127.0.0.1 didn't answer in time. Try again in a moment."_s;
        QTest::newRow("login: 503")
            << u"login-unavailable"_s << u"/authentication/login_with_xbox"_s
            << u"Service Unavailable"_s;
        QTest::newRow("login: no access token")
            << u"login-no-access-token"_s << QString()
            << u"Minecraft services returned no access token."_s;
        // The profile is the last step: all tokens are already there by then, and still nothing
        // may be stored or handed over.
        QTest::newRow("profile: no game")
            << u"profile-not-found"_s << u"/minecraft/profile"_s << u"Not Found"_s;
        QTest::newRow("profile: no name")
            << u"profile-no-name"_s << QString() << u"No Minecraft profile on this account."_s;
        QTest::newRow("profile: never answers")
            << u"profile-silent"_s << QString()
            << u"127.0.0.1 didn't answer in time. Try again in a moment."_s;
        QTest::newRow("profile: trickles") << u"profile-trickles"_s << QString() << tooSlow;
    }

    void failures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, path);
        QFETCH(QString, reason);
        // Has to live as long as the test, since the trickling answers are measured against the
        // shortened window.
        const ShortRateFloorWindow window(1200);
        SignInRig rig(FlowTimings{.requestTimeout = 500ms});
        const Account stored = rig.storedAccount();
        // The store as raw bytes, compared again at the end. It must not be empty, or "unchanged"
        // would prove nothing.
        const QByteArray before = rig.accountsFile();
        QVERIFY(!before.isEmpty());
        if (fault == "nobody-listens"_L1) {
            QTcpServer closed;
            // Listening makes the system hand out a port, and the server is destroyed at the end
            // of this block. Nobody listens on that port afterwards, so connections are refused
            // instead of left hanging.
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            rig.environment.set("HALVORAN_SERVICES_BASE",
                                "http://127.0.0.1:" + QByteArray::number(closed.serverPort()));
        } else {
            QVERIFY(rig.fakes->applyFault(fault));
        }

        auto [outcome, callback] = SignInRig::recorder();
        rig.auth->refresh(stored, callback);
        QTRY_COMPARE_WITH_TIMEOUT(outcome->calls, 1, 15000);
        // A late answer or a second failure path must not call back again.
        QVERIFY(!QTest::qWaitFor([&outcome] { return outcome->calls > 1; }, 700));
        QCOMPARE(outcome->calls, 1);
        QCOMPARE(outcome->ok, false);
        // With a path, reason is just the HTTP reason and is put into Qt's text; without one it is
        // the whole text.
        QCOMPARE(outcome->error, path.isEmpty() ? reason : transferError(rig.server, path, reason));
        // Each field must be as in a default account, so that no token gathered on the way leaks
        // out through a failure.
        QCOMPARE(outcome->account.uuid, QString());
        QCOMPARE(outcome->account.name, QString());
        QCOMPARE(outcome->account.accessToken, QString());
        QCOMPARE(outcome->account.msRefreshToken, QString());
        QVERIFY(!outcome->account.accessTokenExpiry.isValid());
        // Byte for byte, so rewriting the file with a different token or layout fails too.
        QCOMPARE(rig.accountsFile(), before);
        // Asked for after the chain has ended, then searched for in both the error text and the
        // log.
        const QStringList secrets = rig.secrets();
        for (const QString &secret : secrets)
            QVERIFY2(!outcome->error.contains(secret), "a token in the error text");
        QCOMPARE(rig.log.findAny(secrets), QString());
    }

    // The account comes back under its current name; the store keeps the token the next
    // refresh needs: the rotated one, or the old one when the reply carries none.
    void refreshStoresTheTokenToUseNext_data()
    {
        QTest::addColumn<bool>("rotate");
        QTest::newRow("rotated") << true;
        QTest::newRow("no new refresh token") << false;
    }

    void refreshStoresTheTokenToUseNext()
    {
        QFETCH(bool, rotate);
        SignInRig rig;
        // Decides whether the token reply carries a new refresh token, so it must be set before
        // refresh().
        rig.fakes->identity.setRotateRefreshTokens(rotate);
        const Account stored = rig.storedAccount();
        auto [outcome, callback] = SignInRig::recorder();
        rig.auth->refresh(stored, callback);
        QTRY_COMPARE_WITH_TIMEOUT(outcome->calls, 1, 15000);
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        const QString next =
            rotate ? rig.fakes->ledger.issued(Kind::MsRefresh).last() : stored.msRefreshToken;
        // Checks the fake first: with rotation the newest token must differ from the stored one,
        // without it they must be the same. Otherwise the two rows could end up testing the same
        // case.
        QVERIFY(rotate == (next != stored.msRefreshToken));
        QCOMPARE(outcome->account.msRefreshToken, next);
        QCOMPARE(outcome->account.name, rig.fakes->ledger.player.name);
        const QList<Account> accounts = Accounts::load();
        // Still one account: the refresh replaces the stored entry and does not add a second.
        QCOMPARE(accounts.size(), 1);
        QCOMPARE(accounts.first().name, rig.fakes->ledger.player.name);
        QCOMPARE(accounts.first().msRefreshToken, next);

        // And that token works for the refresh after.
        auto [again, againCallback] = SignInRig::recorder();
        // Starts from the account as loaded from disk, as a later run would, so a token that was
        // stored wrongly shows up here.
        rig.auth->refresh(accounts.first(), againCallback);
        QTRY_COMPARE_WITH_TIMEOUT(again->calls, 1, 15000);
        QVERIFY2(again->ok, qPrintable(again->error));
        QCOMPARE(rig.fakes->ledger.violations(), QStringList());
        QCOMPARE(rig.log.findAny(rig.secrets()), QString());
    }

    void refreshWithoutATokenFailsAtOnce()
    {
        SignInRig rig;
        Account account = rig.storedAccount();
        // Clears the token in this copy alone; the store keeps its own.
        account.msRefreshToken.clear();
        auto [outcome, callback] = SignInRig::recorder();
        rig.auth->refresh(account, callback);
        // No wait is needed, because the callback runs before refresh() returns.
        QCOMPARE(outcome->calls, 1);
        QCOMPARE(outcome->error, u"No refresh token; sign in again."_s);
        QVERIFY(outcome->account.uuid.isEmpty());
        QVERIFY(rig.server.requests().isEmpty());
    }

    // The game token's expiry: "expires_in" whole seconds, else one hour.
    void expiry_data()
    {
        // Undefined stands for a reply without the field, while the other values are sent as they
        // are.
        QTest::addColumn<QJsonValue>("expiresIn");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("a day") << QJsonValue(86400) << qint64(86400);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(3600);
        // Not a whole number of seconds, so it is not rounded to 1 or 2 but replaced by the
        // default of one hour.
        QTest::newRow("fractional") << QJsonValue(1.5) << qint64(3600);
        // A number written as text is not converted: the result is 3600, not 7200.
        QTest::newRow("text") << QJsonValue(u"7200"_s) << qint64(3600);
    }

    void expiry()
    {
        QFETCH(QJsonValue, expiresIn);
        QFETCH(qint64, seconds);
        SignInRig rig;
        // The token is issued through the ledger and not made up, because the profile step that
        // follows is still answered by the fakes.
        QJsonObject login{{"access_token"_L1, rig.fakes->ledger.issue(Kind::GameAccess)}};
        if (!expiresIn.isUndefined())
            login.insert("expires_in"_L1, expiresIn);
        // Replaces the answer of the login step alone; the rest of the chain runs as usual.
        rig.server.script(u"/authentication/login_with_xbox"_s,
                          {FakeReply::ok(QJsonDocument(login).toJson(), "application/json")});
        auto [outcome, callback] = SignInRig::recorder();
        rig.auth->refresh(rig.storedAccount(), callback);
        QTRY_COMPARE_WITH_TIMEOUT(outcome->calls, 1, 15000);
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        const qint64 left =
            QDateTime::currentDateTimeUtc().secsTo(outcome->account.accessTokenExpiry);
        // Some time passes between the login and this line, so up to a minute may be missing: for
        // a day, 86341 to 86400 seconds pass. More than the full time never does.
        QVERIFY2(left <= seconds && left > seconds - 60, qPrintable(QString::number(left)));
    }

    // The form POST: values encoded one by one, and the error text a service gives.
    void postForm_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error"); // "%T": Qt's transfer error for 400
        QTest::addColumn<QJsonObject>("object");
        const QByteArray described = R"({"error":"invalid_grant","error_description":"Expired."})";
        QTest::newRow("200 JSON") << FakeReply::ok(R"({"a":1})") << true << QString()
                                  << QJsonObject{{"a"_L1, 1}};
        // An unreadable body with status 200 is still a success, with an empty object. Whoever
        // calls postForm() therefore has to check that the fields it needs are there.
        QTest::newRow("200 not JSON")
            << FakeReply::ok("<html>") << true << QString() << QJsonObject();
        // The reply object comes along with the error, so the caller can look at more than the
        // text.
        QTest::newRow("400 with a description")
            << FakeReply::withStatus(400, described) << false << u"Expired."_s
            << QJsonDocument::fromJson(described).object();
        // A description is used only if it is a string; the number 5 gives way to Qt's text.
        QTest::newRow("400 with a description that is no text")
            << FakeReply::withStatus(400, R"({"error_description":5})") << false << u"%T"_s
            << QJsonObject{{"error_description"_L1, 5}};
        QTest::newRow("400 not JSON")
            << FakeReply::withStatus(400, "<html>") << false << u"%T"_s << QJsonObject();
    }

    void postForm()
    {
        QFETCH(FakeReply, answer);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        QFETCH(QJsonObject, object);
        SignInRig rig;
        rig.server.serve(u"/form"_s, answer);
        QUrlQuery form;
        // Holds the characters with a meaning in a form. Sent as it is, "&" would start a new
        // field, and "+" would be read as a space, which would spoil a code that contains one.
        form.addQueryItem(u"code"_s, u"a+b c&d=e/f%"_s);
        form.addQueryItem(u"scope"_s, u"x y"_s);
        int calls = 0;
        bool gotOk = false;
        QJsonObject gotObject;
        QString gotError;
        rig.auth->postForm(rig.server.url(u"/form"_s), form,
                           [&](bool replyOk, const QJsonObject &reply, const QString &text) {
                               ++calls;
                               gotOk = replyOk;
                               gotObject = reply;
                               gotError = text;
                           });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
        QCOMPARE(gotOk, ok);
        QCOMPARE(gotObject, object);
        // "%T" can't be written out in the table, because the text contains the address of a
        // server that starts only with the rig.
        QCOMPARE(gotError, error == "%T"_L1
                               ? transferError(rig.server, u"/form"_s, u"Bad Request"_s)
                               : error);
        const FakeRequest request = rig.server.requests(u"/form"_s).first();
        // In the code "+" turns into %2B, the space into %20, "&" into %26, "=" into %3D, "/" into
        // %2F and "%" into %25. The "&" and "=" between the fields stay as they are.
        QCOMPARE(request.body, QByteArray("code=a%2Bb%20c%26d%3De%2Ff%25&scope=x%20y"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // Only the beginning is compared; what follows "(+" is left open.
        QVERIFY(request.header("User-Agent").startsWith("HalvoranLauncher/323 (+"));
    }
};

// Runs the tests with a QCoreApplication, which supplies the event loop for the network without
// needing a display.
QTEST_GUILESS_MAIN(MicrosoftAuthChainTest)
#include "tst_microsoftauthchain.moc"
