#pragma once

#include "FakeServer.h"
#include "IdentityFakes.h"
#include "InstanceFixtures.h"
#include "LogCapture.h"
#include "TestEnvironment.h"
#include "core/Accounts.h"
#include "core/Paths.h"
#include "services/MicrosoftAuth.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <memory>
#include <optional>

// What one sign-in or refresh reported.
struct AuthOutcome {
    int calls = 0;
    bool ok = false;
    Account account;
    bool saved = false; // sign-ins only
    QString error;
};

// A private data folder, every identity fake under HALVORAN_SERVICES_BASE, a MicrosoftAuth with
// the given timings, and the log, for the sign-in and token-chain tests.
class SignInRig
{
public:
    explicit SignInRig(FlowTimings timings = {})
    {
        environment.unset("HALVORAN_MSA_CLIENT_ID");
        Paths::setDataDir(environment.dataDir());
        if (!server.listen())
            QTest::qFail("fake services cannot listen", __FILE__, __LINE__);
        environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toString().toUtf8());
        fakes.emplace(server);
        auth = std::make_unique<MicrosoftAuth>(&manager, nullptr, timings);
    }

    // A callback that records into the returned outcome.
    static std::pair<std::shared_ptr<AuthOutcome>, MicrosoftAuth::Callback> recorder()
    {
        auto outcome = std::make_shared<AuthOutcome>();
        return {outcome, [outcome](bool ok, const Account &account, const QString &error) {
                    ++outcome->calls;
                    outcome->ok = ok;
                    outcome->account = account;
                    outcome->error = error;
                }};
    }

    // The same for a sign-in, which also says whether the store took the account.
    static std::pair<std::shared_ptr<AuthOutcome>, MicrosoftAuth::SignInCallback> signInRecorder()
    {
        auto [outcome, record] = recorder();
        return {outcome, [outcome, record](bool ok, const Account &account, bool saved,
                                           const QString &error) {
                    outcome->saved = saved;
                    record(ok, account, error);
                }};
    }

    // Every code and token the fakes issued.
    QStringList secrets() const
    {
        using Kind = FakeIdentityLedger::Kind;
        QStringList all;
        for (Kind kind : {Kind::Code, Kind::MsAccess, Kind::MsRefresh, Kind::XboxUser, Kind::Xsts,
                          Kind::GameAccess})
            all += fakes->ledger.issued(kind);
        return all;
    }

    // A stored account with a refresh token the identity platform knows.
    Account storedAccount()
    {
        Account account;
        account.uuid = fakes->ledger.player.uuid;
        account.name = QStringLiteral("OldName");
        account.msRefreshToken = fakes->ledger.issue(FakeIdentityLedger::Kind::MsRefresh);
        Accounts::upsert(account);
        return account;
    }

    static QByteArray accountsFile() { return InstanceFixtures::fileContent(Accounts::path()); }

    TestEnvironment environment;
    LogCapture log;
    FakeServer server;
    std::optional<IdentityFakes> fakes;
    QNetworkAccessManager manager;
    std::unique_ptr<MicrosoftAuth> auth;
};
