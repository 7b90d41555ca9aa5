/*
 * Plays the XSTS step that follows the Xbox Live sign-in: it takes a token the ledger issued as
 * XboxUser and answers with one of kind Xsts for the same player. The ledger is the only link
 * between the two steps, so both fakes must be given the same one. A request that fails a field
 * check is recorded there and gets no token.
 */
#include "FakeXsts.h"

#include "FakeIdentityLedger.h"
#include "FakeServer.h"
#include "FakeXboxLive.h"
#include "core/BuiltinSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Kind = FakeIdentityLedger::Kind;

FakeXsts::FakeXsts(FakeServer &server, FakeIdentityLedger &ledger)
    : m_ledger(ledger)
{
    server.handle(u"/xsts/authorize"_s,
                  [this](const FakeRequest &request) { return authorize(request); });
}

FakeReply FakeXsts::authorize(const FakeRequest &request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonObject properties = body.value("Properties"_L1).toObject();
    const QJsonArray userTokens = properties.value("UserTokens"_L1).toArray();
    if (!m_ledger.expectJsonPost(request))
        return FakeReply::withStatus(400);
    QString failed;
    // The first failed check names the violation. Two user tokens are refused even when both are
    // valid.
    if (properties.value("SandboxId"_L1).toString() != "RETAIL"_L1)
        failed = u"the RETAIL sandbox"_s;
    else if (userTokens.size() != 1
             || !m_ledger.isValid(Kind::XboxUser, userTokens.first().toString()))
        failed = u"one issued Xbox user token"_s;
    else if (body.value("RelyingParty"_L1).toString() != BuiltinSettings::minecraftRelyingParty()
             || body.value("TokenType"_L1).toString() != "JWT"_L1)
        failed = u"the game services' relying party and JWT"_s;
    if (!failed.isEmpty()) {
        m_ledger.violation(request, failed);
        return FakeReply::withStatus(400);
    }
    // The list holds exactly one token here, the one checked above.
    const int playerIndex = m_ledger.playerOf(userTokens.first().toString());
    return FakeXboxLive::tokenAnswer(m_ledger.issue(Kind::Xsts, playerIndex),
                                     u"2026-12-15T12:00:00.0000000Z"_s,
                                     m_ledger.playerAt(playerIndex).userHash);
}
