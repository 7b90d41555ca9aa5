#pragma once

class FakeIdentityLedger;
class FakeServer;
struct FakeRequest;
struct FakeReply;

// XSTS authorization on a FakeServer ("/xsts/authorize"): a JSON POST for the RETAIL sandbox
// with exactly one issued Xbox user token, for the game services' relying party. Answers a new
// XSTS token. Failed checks answer 400 and land in the ledger.
class FakeXsts
{
public:
    FakeXsts(FakeServer &server, FakeIdentityLedger &ledger);

private:
    FakeReply authorize(const FakeRequest &request);

    FakeIdentityLedger &m_ledger;
};
