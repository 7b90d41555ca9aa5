#pragma once

#include <QHash>
#include <QString>

class FakeIdentityLedger;
class FakeServer;
struct FakeRequest;
struct FakeReply;

// The Microsoft identity platform on a FakeServer, below the authority route
// ("/msa/oauth2/v2.0"):
//   GET  /authorize  checks the query (client id, loopback redirect, scope, state, S256
//                    challenge) and redirects (302) back with a new code and the state, or
//                    with the error set by deny()
//   POST /token      the form of either grant, its fields in the launcher's order; a code is
//                    good once, for its redirect and verifier; a refresh token is replaced by a
//                    new one unless rotation is off
// Failed checks answer 400 and land in the ledger.
class FakeIdentityPlatform
{
public:
    FakeIdentityPlatform(FakeServer &server, FakeIdentityLedger &ledger);

    // The next authorize requests redirect back with this error instead of a code.
    void deny(const QString &error, const QString &description);
    // Off: refresh replies carry no "refresh_token" and the old one stays good.
    void setRotateRefreshTokens(bool rotate);

private:
    struct Grant {
        QString redirectUri;
        QString challenge;
    };

    FakeReply authorize(const FakeRequest &request);
    FakeReply token(const FakeRequest &request);
    FakeReply invalidGrant(const FakeRequest &request, const QString &check);

    FakeIdentityLedger &m_ledger;
    QHash<QString, Grant> m_codes;
    QString m_denyError;
    QString m_denyDescription;
    bool m_rotate = true;
};
