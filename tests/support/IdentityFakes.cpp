/*
 * Wires the identity fakes to one server and one ledger, so that a token issued by one of them is
 * recognised by the next. The constructor gives the default player a skin and makes that player
 * known to the session server; addPlayer() does the same for further players. Faults come from two
 * tables, which faults() lists and applyFault() searches by name. Applying one scripts a reply on
 * the route's path in the server and leaves the ledger alone.
 */
#include "IdentityFakes.h"

#include "FakeServer.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Plain character pointers let the table be constexpr. Names, descriptions and paths are read with
// fromLatin1(), so they must stay within Latin-1.
struct ScriptedFault {
    const char *name;
    const char *description;
    const char *path;
    int status;
    const char *body;
};

// Bodies as the real services send them for these failures.
constexpr std::array scriptedFaults{
    ScriptedFault{
        "token-invalid-grant", "token endpoint: 400 invalid_grant with a description",
        "/msa/oauth2/v2.0/token", 400,
        R"({"error":"invalid_grant","error_description":"AADSTS70000: The provided value for the input parameter 'refresh_token' or 'assertion' is not valid."})"},
    ScriptedFault{"token-no-access-token", "token endpoint: 200 without access_token",
                  "/msa/oauth2/v2.0/token", 200, R"({"token_type":"Bearer","expires_in":3600})"},
    ScriptedFault{"token-not-json", "token endpoint: 502 with an HTML page",
                  "/msa/oauth2/v2.0/token", 502, "<html><body>Bad gateway</body></html>"},
    ScriptedFault{"xbox-unauthorized", "Xbox Live: 401 without a body", "/user/authenticate", 401,
                  ""},
    ScriptedFault{"xbox-no-user-hash", "Xbox Live: 200 with an empty xui list",
                  "/user/authenticate", 200, R"({"Token":"xbl","DisplayClaims":{"xui":[]}})"},
    ScriptedFault{
        "xsts-no-game", "XSTS: 401, the account has no Xbox profile", "/xsts/authorize", 401,
        R"({"Identity":"0","XErr":2148916233,"Message":"","Redirect":"https://start.ui.xboxlive.com/CreateAccount"})"},
    ScriptedFault{"xsts-no-token", "XSTS: 200 without Token", "/xsts/authorize", 200,
                  R"({"DisplayClaims":{"xui":[{"uhs":"1"}]}})"},
    ScriptedFault{"login-unavailable", "game login: 503", "/authentication/login_with_xbox", 503,
                  ""},
    ScriptedFault{"login-no-access-token", "game login: 200 without access_token",
                  "/authentication/login_with_xbox", 200, R"({"username":"x","expires_in":86400})"},
    ScriptedFault{
        "profile-not-found", "game profile: 404, the account owns no game", "/minecraft/profile",
        404,
        R"({"path":"/minecraft/profile","errorType":"NOT_FOUND","error":"NOT_FOUND","errorMessage":"The server has not found anything matching the request URI"})"},
    ScriptedFault{"profile-no-name", "game profile: 200 with an id and no name",
                  "/minecraft/profile", 200, R"({"id":"5b3c2f1e0d9a48b7a6c5d4e3f2a1b0c9"})"},
};

// Routes that can be told to go silent or slow: "<name>-silent" never answers, "<name>-trickles"
// answers and then sends its body a byte at a time.
constexpr std::array silentRoutes{
    std::pair{"token", "/msa/oauth2/v2.0/token"},
    std::pair{"xbox", "/user/authenticate"},
    std::pair{"xsts", "/xsts/authorize"},
    std::pair{"login", "/authentication/login_with_xbox"},
    std::pair{"profile", "/minecraft/profile"},
};

// Ten minutes, 600000 ms. The "-silent" faults are an ordinary reply held back this long, so the
// value must exceed any timeout a test waits for.
constexpr int silenceMs = 10 * 60 * 1000;
// The description in faults() spells out 100 ms, so both have to change together.
constexpr int trickleEveryMs = 100;

} // namespace

// Members are built in the order the class declares them, not in the order of this list: the
// ledger has to come before the fakes that take it, and sessions before game, which gets its
// address.
IdentityFakes::IdentityFakes(FakeServer &server)
    : identity(server, ledger)
    , xbox(server, ledger)
    , xsts(server, ledger)
    , sessions(server)
    , game(server, ledger, &sessions)
    , skins(server)
    , m_server(server)
{
    // The skin has to be set first, because the session server's record is built from the ledger's
    // player as it is at that moment.
    ledger.player.skinUrl = skins.add(u"player-skin.png"_s, FakeSkins::png({64, 64})).toString();
    sessions.addPlayer({ledger.player.uuid, ledger.player.name, ledger.player.skinUrl, {}});
}

FakeIdentityLedger::Player IdentityFakes::addPlayer(const QString &name)
{
    FakeIdentityLedger::Player added;
    const QString number = QString::number(++m_addedPlayers);
    // The counter replaces the last digits of the default id, so that a 32-character id keeps its
    // length: player 1 keeps 31 characters and gets "1", player 12 keeps 30 and gets "12".
    added.uuid = added.uuid.left(32 - number.size()) + number;
    added.name = name;
    added.userHash = added.userHash + number;
    added.skinUrl =
        skins.add(u"player-skin-%1.png"_s.arg(number), FakeSkins::png({64, 64})).toString();
    ledger.addPlayer(added);
    sessions.addPlayer({added.uuid, added.name, added.skinUrl, {}});
    return added;
}

QList<IdentityFakes::Fault> IdentityFakes::faults()
{
    QList<Fault> list;
    for (const ScriptedFault &fault : scriptedFaults)
        list.append({QString::fromLatin1(fault.name), QString::fromLatin1(fault.description)});
    // Each route gives two faults: "token" becomes "token-silent" and "token-trickles".
    // applyFault() puts the same suffixes together itself, so a change here has to be made there
    // too.
    for (const auto &[name, path] : silentRoutes) {
        list.append({QString::fromLatin1(name) + u"-silent"_s,
                     QString::fromLatin1(path) + u": never answers"_s});
        list.append({QString::fromLatin1(name) + u"-trickles"_s,
                     QString::fromLatin1(path) + u": answers, then sends a byte every 100 ms"_s});
    }
    return list;
}

bool IdentityFakes::applyFault(const QString &name)
{
    for (const ScriptedFault &fault : scriptedFaults) {
        if (name == QLatin1StringView(fault.name)) {
            m_server.script(QString::fromLatin1(fault.path),
                            {FakeReply::withStatus(fault.status, fault.body)
                                 .withHeader("Content-Type", "application/json")});
            return true;
        }
    }
    for (const auto &[route, path] : silentRoutes) {
        if (name == QLatin1StringView(route) + u"-silent"_s) {
            m_server.script(QString::fromLatin1(path), {FakeReply::ok("{}").withDelay(silenceMs)});
            return true;
        }
        if (name == QLatin1StringView(route) + u"-trickles"_s) {
            // 65536 spaces and then "{}", at one byte every 100 ms, take about 109 minutes. Spaces
            // before a value are legal JSON, so the body is well-formed and only its pace is
            // unusual.
            m_server.script(QString::fromLatin1(path),
                            {FakeReply::paced(QByteArray(64 * 1024, ' ') + "{}", 1, trickleEveryMs)});
            return true;
        }
    }
    return false;
}
