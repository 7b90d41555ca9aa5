// The Discord-link fake must refuse what the real service refuses, or the launcher's tests
// would pass against requests the service turns away; fake-services must serve it with a key
// from its command line.
#include "FakeDiscordLink.h"
#include "FakeServer.h"
#include "FakeServicesLaunch.h"
#include "TestEnvironment.h"
#include "core/BuiltinSettings.h"
#include "services/LinkSignature.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString playerUuid = u"5b3c2f1e-0d9a-48b7-a6c5-d4e3f2a1b0c9"_s;

// The key the fake is built with in init, so a request signed with it passes unless something else
// is bent.
QByteArray testKey()
{
    return QByteArray::fromHex(FakeDiscordLink::testKeyHex());
}

// How a test bends one request away from what the launcher sends.
struct Tampering {
    QByteArray key = testKey();
    // Added to the current time: negative for a request from the past.
    qint64 clockOffsetMs = 0;
    QByteArray nonce = {}; // empty: a fresh one
    // True means what the launcher does, which is a Content-Type with a body and none without.
    // False turns that round, so a GET gains the header and a POST loses it.
    bool contentType = true;
    QString signedPath = {}; // empty: the path sent
    bool withNonce = true;
};

// Status 0 stands for no answer in time; body is empty when the answer was not a JSON object.
struct Answer {
    int status = 0;
    QJsonObject body;
};

// Sends one signed request and waits for its answer. Timestamp, nonce and build go into the
// headers and the signature from the same parts, so the two agree except where the tampering
// changes the key, the signed path or the nonce header.
Answer send(QNetworkAccessManager &manager, const QString &base, const QByteArray &method,
            const QString &path, const QByteArray &body, const Tampering &tampering = {})
{
    // Kept between calls, so every request without a nonce of its own gets a new one: nonce-1,
    // nonce-2 and so on.
    static int counter = 0;
    const QUrl url(base + path);
    const LinkRequestParts parts{
        method,
        tampering.signedPath.isEmpty() ? url.path(QUrl::FullyDecoded) : tampering.signedPath,
        QByteArray::number(QDateTime::currentMSecsSinceEpoch() + tampering.clockOffsetMs),
        tampering.nonce.isEmpty() ? QByteArray("nonce-" + QByteArray::number(++counter))
                                  : tampering.nonce,
        "323",
        body,
    };
    QNetworkRequest request(url);
    request.setRawHeader(BuiltinSettings::buildHeaderName(), parts.build);
    request.setRawHeader(BuiltinSettings::timestampHeaderName(), parts.timestamp);
    // Only the header is left out; the nonce is still signed.
    if (tampering.withNonce)
        request.setRawHeader(BuiltinSettings::nonceHeaderName(), parts.nonce);
    request.setRawHeader(BuiltinSettings::signatureHeaderName(),
                         linkSignature(tampering.key, parts));
    const bool sendsType = body.isEmpty() ? !tampering.contentType : tampering.contentType;
    if (sendsType)
        request.setRawHeader("Content-Type", "application/json");
    // The caller owns the reply, as the manager does not delete it on its own, hence the
    // unique_ptr.
    std::unique_ptr<QNetworkReply> reply(method == "POST" ? manager.post(request, body)
                                                          : manager.get(request));
    // Nothing is missed by listening only now: the reply finishes from the event loop, which runs
    // again in wait.
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    if (!done.wait(10000))
        return {};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            QJsonDocument::fromJson(reply->readAll()).object()};
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray startBody()
{
    return json({{"uuid"_L1, playerUuid}, {"username"_L1, "Halvor"_L1}});
}

} // namespace

// Needed for a Tampering to be a column of a test table and come back through QFETCH.
Q_DECLARE_METATYPE(Tampering)

class FakeDiscordLinkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds a new server and fake for each row, so no nonce, challenge or rejection carries over
    // from an earlier one.
    void init()
    {
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
        m_joined = true;
        // The check reads m_joined when the fake asks, so a test can change the answer after the
        // fake is built.
        m_fake.emplace(*m_server, testKey(),
                       [this](const QString &, const QString &) { return m_joined; });
        m_base = m_server->baseUrl().toString(QUrl::StripTrailingSlash)
                 + FakeDiscordLink::builtinPrefix();
    }

    void cleanup()
    {
        // The fake goes first, because it was built on the server.
        m_fake.reset();
        m_server.reset();
    }

    // Each refused row bends one thing and names the reason the fake should record, so a refusal
    // for the wrong reason fails as well.
    void signatureChecks_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<Tampering>("tampering");
        QTest::addColumn<QString>("rejection"); // empty: accepted
        QTest::newRow("as the launcher signs") << QByteArray("POST") << Tampering{} << QString();
        QTest::newRow("GET as the launcher signs") << QByteArray("GET") << Tampering{} << QString();
        // As long as a real key, 64 bytes, so that the signature is what differs and not the key's
        // size.
        QTest::newRow("another key")
            << QByteArray("POST") << Tampering{.key = QByteArray(64, 'x')} << u"signature"_s;
        QTest::newRow("signed for another path")
            << QByteArray("POST") << Tampering{.signedPath = u"/elsewhere"_s} << u"signature"_s;
        // Together with the four-minute row this puts the limit between 240000 and 360000 ms,
        // checked in both directions for the refusals.
        QTest::newRow("six minutes old")
            << QByteArray("POST") << Tampering{.clockOffsetMs = -6 * 60 * 1000} << u"timestamp"_s;
        QTest::newRow("six minutes ahead")
            << QByteArray("POST") << Tampering{.clockOffsetMs = 6 * 60 * 1000} << u"timestamp"_s;
        QTest::newRow("four minutes off is fine")
            << QByteArray("POST") << Tampering{.clockOffsetMs = -4 * 60 * 1000} << QString();
        QTest::newRow("body without Content-Type")
            << QByteArray("POST") << Tampering{.contentType = false} << u"content type"_s;
        // False on a GET adds the header, see Tampering.
        QTest::newRow("GET with Content-Type")
            << QByteArray("GET") << Tampering{.contentType = false} << u"content type"_s;
        QTest::newRow("no nonce") << QByteArray("POST") << Tampering{.withNonce = false}
                                  << u"missing header"_s;
    }

    // Catches the fake waving through what the service refuses with 401.
    void signatureChecks()
    {
        QFETCH(QByteArray, method);
        QFETCH(Tampering, tampering);
        QFETCH(QString, rejection);
        // The method also picks the route and the body: a POST starts a link, a GET asks for its
        // status and has no body.
        const bool post = method == "POST";
        const QString path = post ? BuiltinSettings::linkStartPath()
                                  : BuiltinSettings::linkStatusPath().arg(playerUuid);
        const Answer answer =
            send(m_manager, m_base, method, path, post ? startBody() : QByteArray(), tampering);
        QCOMPARE(answer.status, rejection.isEmpty() ? 200 : 401);
        // Compares the whole list, so an accepted request must leave no rejection and a refused
        // one exactly one.
        QCOMPARE(m_fake->rejections(),
                 rejection.isEmpty() ? QStringList() : QStringList{rejection});
    }

    // Catches a captured request working twice.
    void nonceIsSingleUse()
    {
        // Both requests are signed afresh with the right key and the current time, which leaves
        // the repeated nonce as the only ground for the second refusal.
        const Tampering fixedNonce{.nonce = "the-same-nonce"};
        QCOMPARE(send(m_manager, m_base, "POST", BuiltinSettings::linkStartPath(), startBody(),
                      fixedNonce)
                     .status,
                 200);
        QCOMPARE(send(m_manager, m_base, "POST", BuiltinSettings::linkStartPath(), startBody(),
                      fixedNonce)
                     .status,
                 401);
        QCOMPARE(m_fake->rejections(), QStringList{u"nonce"_s});
    }

    // The change column names the one thing oauthStartChecks spoils; an empty one leaves the
    // request complete.
    void oauthStartChecks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");
        QTest::newRow("complete and joined") << QString() << 200;
        QTest::newRow("no session join") << u"no-join"_s << 403;
        QTest::newRow("port as a text") << u"port-text"_s << 400;
        QTest::newRow("challenge of 42 characters") << u"short-challenge"_s << 400;
        QTest::newRow("instance id with braces") << u"braced-id"_s << 400;
        QTest::newRow("unknown challenge id") << u"other-challenge"_s << 400;
    }

    // Catches the fake accepting an OAuth start the service refuses.
    void oauthStartChecks()
    {
        QFETCH(QString, change);
        QFETCH(int, status);
        // An OAuth start needs a challenge id the fake has handed out, so every row begins with a
        // link start that succeeds.
        const Answer started =
            send(m_manager, m_base, "POST", BuiltinSettings::linkStartPath(), startBody());
        QCOMPARE(started.status, 200);
        // A complete body; the branches below replace one field at most. 43 characters are
        // accepted for the challenge, and the short row sends 42.
        QJsonObject body{
            {"uuid"_L1, playerUuid},
            {"username"_L1, "Halvor"_L1},
            {"challengeId"_L1, started.body.value("challengeId"_L1)},
            {"pkceChallenge"_L1, QString(43, u'A')},
            {"loopbackPort"_L1, 50123},
            {"launcherInstanceId"_L1, "0b8a9c2e-55aa-4f1e-9d3c-6a7b8c9d0e1f"_L1},
        };
        // Changed only after the first request, so the link start itself ran with the player
        // joined.
        m_joined = change != "no-join"_L1;
        if (change == "port-text"_L1)
            body.insert("loopbackPort"_L1, "50123"_L1);
        else if (change == "short-challenge"_L1)
            body.insert("pkceChallenge"_L1, QString(42, u'A'));
        else if (change == "braced-id"_L1)
            body.insert("launcherInstanceId"_L1, "{0b8a9c2e-55aa-4f1e-9d3c-6a7b8c9d0e1f}"_L1);
        else if (change == "other-challenge"_L1)
            body.insert("challengeId"_L1, "made-up"_L1);
        const Answer answer =
            send(m_manager, m_base, "POST", BuiltinSettings::oauthStartPath(), json(body));
        QCOMPARE(answer.status, status);
        // The authorize URL must begin with the fake's base, or the browser would be sent
        // elsewhere; a refusal must bring a message to show.
        if (status == 200) {
            QVERIFY(!answer.body.value("state"_L1).toString().isEmpty());
            QVERIFY(answer.body.value("authorizeUrl"_L1).toString().startsWith(m_base));
        } else {
            QVERIFY(!answer.body.value("message"_L1).toString().isEmpty());
        }
    }

    // Catches fake-services not serving the link fake, or taking a key it cannot use.
    void fakeServicesServesItWithTheGivenKey()
    {
        // Checks that the usage names the link fake's variants, as those come from
        // FakeDiscordLink::help.
        QProcess help;
        help.start(QStringLiteral(FAKE_SERVICES_PATH), {u"--help"_s});
        QVERIFY(help.waitForFinished(10000));
        const QByteArray usage = help.readAllStandardOutput();
        QVERIFY2(usage.contains("status-503") && usage.contains("authorize-wrong-state")
                     && usage.contains("hang:ROUTE"),
                 usage.constData());

        // Its root serves as an empty fixture folder, so the program runs without the default
        // world.
        TestEnvironment environment;
        QProcess badKey;
        // Three digits cannot make a 64-byte key, so the program has to end by itself with 2, its
        // code for a bad option.
        badKey.start(QStringLiteral(FAKE_SERVICES_PATH),
                     {u"--root"_s, environment.root(), u"--discord-link-key"_s, u"abc"_s});
        QVERIFY(badKey.waitForFinished(10000));
        QCOMPARE(badKey.exitCode(), 2);

        QProcess services;
        // The time limit of 60 seconds ends the program even if a failing check returns before
        // terminate is reached.
        const QString servicesBase = startFakeServices(
            services, QStringLiteral(FAKE_SERVICES_PATH),
            {u"--root"_s, environment.root(), u"--seconds"_s, u"60"_s, u"--discord-link-key"_s,
             QString::fromLatin1(FakeDiscordLink::testKeyHex()), u"--discord-link-variant"_s,
             u"status-503"_s});
        QVERIFY(!servicesBase.isEmpty());
        const QString base = servicesBase + FakeDiscordLink::builtinPrefix();
        // Signed properly, so the request gets as far as the scripted 503.
        QCOMPARE(send(m_manager, base, "GET", BuiltinSettings::linkStatusPath().arg(playerUuid), {})
                     .status,
                 503);
        // With another key the answer is 401 and not 503, which shows that the signature is
        // checked before the scripted status applies.
        QCOMPARE(send(m_manager, base, "GET", BuiltinSettings::linkStatusPath().arg(playerUuid), {},
                      {.key = QByteArray(64, 'x')})
                     .status,
                 401);
        // On Unix this sends SIGTERM, which the program notices at its next poll and then leaves
        // its event loop.
        services.terminate();
        QVERIFY(services.waitForFinished(10000));
    }

private:
    std::unique_ptr<FakeServer> m_server;
    // Declared after the server, so it is also destroyed before it when cleanup has not run.
    std::optional<FakeDiscordLink> m_fake;
    bool m_joined = true;
    QString m_base;
    QNetworkAccessManager m_manager;
};

QTEST_GUILESS_MAIN(FakeDiscordLinkTest)
#include "tst_fakediscordlink.moc"
