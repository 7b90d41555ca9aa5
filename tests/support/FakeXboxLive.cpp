/*
 * Plays the Xbox Live user sign-in: the constructor routes one path to a handler that checks the
 * posted JSON and asks the shared ledger for a new token. The Microsoft access token in the
 * request decides which player the new token belongs to, so one identity runs through the steps of
 * a sign-in. FakeXsts builds its answers with the same static reply builder.
 */
#include "FakeXboxLive.h"

#include "FakeIdentityLedger.h"
#include "FakeServer.h"
#include "core/BuiltinSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Kind = FakeIdentityLedger::Kind;

FakeXboxLive::FakeXboxLive(FakeServer &server, FakeIdentityLedger &ledger)
    : m_ledger(ledger)
{
    // The handler holds this object, and through it the ledger, so both must outlive the server's
    // use of the route.
    server.handle(u"/user/authenticate"_s,
                  [this](const FakeRequest &request) { return authenticate(request); });
}

FakeReply FakeXboxLive::authenticate(const FakeRequest &request)
{
    // A body that is not a JSON object parses to an empty one, so the lookups below yield empty
    // strings.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonObject properties = body.value("Properties"_L1).toObject();
    const QString ticket = properties.value("RpsTicket"_L1).toString();
    if (!m_ledger.expectJsonPost(request))
        return FakeReply::withStatus(400);
    QString failed;
    if (properties.value("AuthMethod"_L1).toString() != "RPS"_L1
        || properties.value("SiteName"_L1).toString() != BuiltinSettings::xboxSiteName())
        failed = u"RPS on the site"_s;
    else if (!ticket.startsWith("d="_L1) || !m_ledger.isValid(Kind::MsAccess, ticket.mid(2)))
        failed = u"RpsTicket d=<Microsoft access token>"_s;
    else if (body.value("RelyingParty"_L1).toString() != BuiltinSettings::xboxRelyingParty()
             || body.value("TokenType"_L1).toString() != "JWT"_L1)
        failed = u"relying party and JWT"_s;
    if (!failed.isEmpty()) {
        m_ledger.violation(request, failed);
        return FakeReply::withStatus(400);
    }
    // The ledger knows tokens without the prefix: "d=abc" is looked up as "abc".
    const int playerIndex = m_ledger.playerOf(ticket.mid(2));
    return tokenAnswer(m_ledger.issue(Kind::XboxUser, playerIndex),
                       u"2026-12-28T20:00:00.0000000Z"_s,
                       m_ledger.playerAt(playerIndex).userHash);
}

FakeReply FakeXboxLive::tokenAnswer(const QString &token, const QString &notAfter,
                                    const QString &userHash)
{
    const QJsonObject reply{
        {"IssueInstant"_L1, u"2026-12-14T20:00:00.0000000Z"_s},
        {"NotAfter"_L1, notAfter},
        {"Token"_L1, token},
        {"DisplayClaims"_L1,
         QJsonObject{{"xui"_L1, QJsonArray{QJsonObject{{"uhs"_L1, userHash}}}}}}};
    return FakeReply::ok(QJsonDocument(reply).toJson(QJsonDocument::Compact), "application/json");
}
