#pragma once

#include <QString>

class FakeIdentityLedger;
class FakeServer;
struct FakeRequest;
struct FakeReply;

// Xbox Live user authentication on a FakeServer ("/user/authenticate"): a JSON POST whose
// RpsTicket is "d=" and a Microsoft access token the identity platform issued, with the RPS
// method, the site name, the relying party and the JWT type. Answers a new user token and the
// player's user hash. Failed checks answer 400 and land in the ledger.
class FakeXboxLive
{
public:
    FakeXboxLive(FakeServer &server, FakeIdentityLedger &ledger);

    // The answer that carries a new token, with its validity and the player's user hash; XSTS
    // answers in the same form.
    static FakeReply tokenAnswer(const QString &token, const QString &notAfter,
                                 const QString &userHash);

private:
    FakeReply authenticate(const FakeRequest &request);

    FakeIdentityLedger &m_ledger;
};
