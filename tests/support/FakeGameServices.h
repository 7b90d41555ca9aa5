#pragma once

class FakeIdentityLedger;
class FakeServer;
class FakeSessionServer;
struct FakeRequest;
struct FakeReply;

// The game services' sign-in on a FakeServer:
//   POST /authentication/login_with_xbox  the byte-exact body
//        {"identityToken":"XBL3.0 x=<user hash>;<issued XSTS token>"}; answers a new game
//        access token, which the session server (when given) then accepts for the player
//   GET  /minecraft/profile  "Authorization: Bearer <issued game token>"; the player's id, name
//        and skins; 401 for any other token
// Failed checks answer 400 (401 for the profile) and land in the ledger.
class FakeGameServices
{
public:
    FakeGameServices(FakeServer &server, FakeIdentityLedger &ledger,
                     FakeSessionServer *sessions = nullptr);

private:
    FakeReply login(const FakeRequest &request);
    FakeReply profile(const FakeRequest &request);

    FakeIdentityLedger &m_ledger;
    FakeSessionServer *m_sessions;
};
