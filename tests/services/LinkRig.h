/*
 * Runs a DiscordLink against fakes on one loopback server and records what it announces. The
 * constructor starts the server, points the environment at it, builds the fakes and grants a
 * session to one access token, which account() then carries. Tests drive link, wait for
 * attemptEnded() and read statuses, while secrets() gathers the values to search the log for.
 */
#pragma once

#include "FakeDiscordLink.h"
#include "FakeServer.h"
#include "FakeStoreApi.h"
#include "IdentityFakes.h"
#include "LogCapture.h"
#include "TestEnvironment.h"
#include "core/BuiltinSettings.h"
#include "core/PlayerUuid.h"
#include "services/DiscordLink.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

// Quick polls; the whole-attempt limit stays long unless a test is about it.
inline FlowTimings testTimings(std::chrono::milliseconds flowTimeout = std::chrono::seconds(120),
                               std::chrono::milliseconds requestTimeout = std::chrono::seconds(25))
{
    // Fields not set here keep the defaults of FlowTimings. At one status poll per 200 ms, a
    // flowTimeout of 1000 ms leaves room for about five polls.
    FlowTimings timings;
    timings.flowTimeout = flowTimeout;
    timings.requestTimeout = requestTimeout;
    timings.statusPoll = std::chrono::milliseconds(200);
    return timings;
}

inline QString linkPath(const QString &path)
{
    return FakeDiscordLink::builtinPrefix() + path;
}

inline QString statusPath(const QString &dashedUuid)
{
    // The UUID replaces the placeholder in the status path, so it must be in the dashed form that
    // dashed() returns.
    return linkPath(BuiltinSettings::linkStatusPath().arg(dashedUuid));
}

// Every identity fake and the link fake on one loopback server, the services redirected to it,
// the test key set, and a DiscordLink whose every announced status is recorded.
class LinkRig
{
public:
    explicit LinkRig(FlowTimings timings = testTimings())
    {
        if (!server.listen())
            QTest::qFail("fake services cannot listen", __FILE__, __LINE__);
        // The address is read only after listen(), once the server is up.
        environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toString().toUtf8());
        // The environment gets the key as hex text and the fake below gets the same key decoded to
        // bytes, so both sides sign and check with one key.
        environment.set("HALVORAN_LINK_SIGNING_KEY", FakeDiscordLink::testKeyHex());
        identity.emplace(server);
        // The join check is built on identity->sessions, so identity has to exist first. The
        // session granted below goes into that same object.
        discord.emplace(server, QByteArray::fromHex(FakeDiscordLink::testKeyHex()),
                        FakeStoreApi::joinCheckFor(identity->sessions));
        accessToken = identity->ledger.issue(FakeIdentityLedger::Kind::GameAccess);
        identity->sessions.grantSession(accessToken, identity->ledger.player.uuid);
        link = std::make_unique<DiscordLink>(&manager, nullptr, timings);
        QObject::connect(link.get(), &DiscordLink::statusChanged, link.get(),
                         [this](const DiscordLinkStatus &status) { statuses.append(status); });
    }

    Account account() const
    {
        Account account;
        account.uuid = identity->ledger.player.uuid;
        account.name = identity->ledger.player.name;
        account.accessToken = accessToken;
        return account;
    }

    static Account otherAccount()
    {
        // The constructor grants no session for this token, unlike the one in account().
        Account account;
        account.uuid = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
        account.name = QStringLiteral("Other");
        account.accessToken = QStringLiteral("other-token");
        return account;
    }

    QString dashed() const { return dashedPlayerUuid(identity->ledger.player.uuid); }

    // True once an attempt has announced its start and then its end.
    bool attemptEnded() const { return statuses.size() >= 2 && !link->status.busy; }

    QStringList secrets() const
    {
        QStringList all{accessToken, QString::fromLatin1(FakeDiscordLink::testKeyHex())};
        // The one-time values are read from the completion requests the server has recorded, so
        // call this after the attempt has sent them.
        for (const FakeRequest &request :
             server.requests(linkPath(BuiltinSettings::linkCompletePath()))) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            all << body.value(QLatin1StringView("pkceVerifier")).toString()
                << body.value(QLatin1StringView("launcherSessionToken")).toString()
                << body.value(QLatin1StringView("confirmCode")).toString();
        }
        return all;
    }

    // Members are destroyed in reverse order: link goes before the manager and the fakes it talks
    // to, and the environment goes last.
    TestEnvironment environment;
    LogCapture log;
    FakeServer server;
    std::optional<IdentityFakes> identity;
    std::optional<FakeDiscordLink> discord;
    QString accessToken;
    QNetworkAccessManager manager;
    std::unique_ptr<DiscordLink> link;
    // The rig never clears this list, so statuses of an earlier attempt still count in
    // attemptEnded().
    QList<DiscordLinkStatus> statuses;
};
