/*
 * Signs a player in to the game in two steps: an issued XSTS token is traded for a game access
 * token, which then opens the player's profile. The ledger joins the steps, since it knows whom a
 * token was issued to, so both handlers find the player from the token alone. Neither handler
 * revokes what it accepts, so the same token works again on a later request.
 */
#include "FakeGameServices.h"

#include "FakeIdentityLedger.h"
#include "FakeServer.h"
#include "FakeSessionServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Kind = FakeIdentityLedger::Kind;

// Both handlers capture this and use the ledger by reference, so this object and the ledger must
// outlive the requests the server answers.
FakeGameServices::FakeGameServices(FakeServer &server, FakeIdentityLedger &ledger,
                                   FakeSessionServer *sessions)
    : m_ledger(ledger)
    , m_sessions(sessions)
{
    server.handle(u"/authentication/login_with_xbox"_s,
                  [this](const FakeRequest &request) { return login(request); });
    server.handle(u"/minecraft/profile"_s,
                  [this](const FakeRequest &request) { return profile(request); });
}

FakeReply FakeGameServices::login(const FakeRequest &request)
{
    // The XSTS token is whatever follows the ";", so that the rest can be compared byte for byte
    // with what its player's user hash makes.
    const qsizetype semicolon = request.body.indexOf(';');
    const QByteArray tail = semicolon < 0 ? QByteArray() : request.body.mid(semicolon + 1);
    // Drops the closing quote and brace: a tail of xsts+token/5=="} leaves xsts+token/5==. The
    // qMin keeps a body with a shorter tail, or with no semicolon, from being chopped beyond its
    // size.
    const QByteArray xstsToken = tail.chopped(qMin<qsizetype>(2, tail.size()));
    // An unknown token maps to the first player, so an expected body can be built for bad input
    // too; isValid() below is what refuses it.
    const FakeIdentityLedger::Player &player =
        m_ledger.playerAt(m_ledger.playerOf(QString::fromUtf8(xstsToken)));
    const QByteArray prefix = R"({"identityToken":"XBL3.0 x=)" + player.userHash.toUtf8() + ';';
    // expectJsonPost() records its own violation, so nothing is added here.
    if (!m_ledger.expectJsonPost(request))
        return FakeReply::withStatus(400);
    QString failed;
    if (request.body != prefix + xstsToken + R"("})"
        || !m_ledger.isValid(Kind::Xsts, QString::fromUtf8(xstsToken)))
        failed = u"the body "_s + QString::fromUtf8(prefix) + u"<issued XSTS token>\"}"_s;
    if (!failed.isEmpty()) {
        m_ledger.violation(request, failed);
        return FakeReply::withStatus(400);
    }
    const QString accessToken =
        m_ledger.issue(Kind::GameAccess, m_ledger.playerOf(QString::fromUtf8(xstsToken)));
    // Must follow issue(), as the session server is told the very token the reply carries.
    if (m_sessions)
        m_sessions->grantSession(accessToken, player.uuid);
    const QJsonObject reply{{"username"_L1, u"0b8f7e52-aaaa-bbbb-cccc-000000000000"_s},
                            {"roles"_L1, QJsonArray()},
                            {"access_token"_L1, accessToken},
                            {"token_type"_L1, u"Bearer"_s},
                            {"expires_in"_L1, 86400}};
    return FakeReply::ok(QJsonDocument(reply).toJson(QJsonDocument::Compact), "application/json");
}

FakeReply FakeGameServices::profile(const FakeRequest &request)
{
    // The token starts at offset 7, the length of "Bearer " with its space.
    const QByteArray authorization = request.header("Authorization");
    if (request.method != "GET" || !authorization.startsWith("Bearer ")
        || !m_ledger.isValid(Kind::GameAccess, QString::fromUtf8(authorization.mid(7)))) {
        m_ledger.violation(request, u"Authorization: Bearer <issued game token>"_s);
        return FakeReply::withStatus(401);
    }
    const FakeIdentityLedger::Player &player =
        m_ledger.playerAt(m_ledger.playerOf(QString::fromUtf8(authorization.mid(7))));
    QJsonArray skins;
    if (!player.skinUrl.isEmpty()) {
        skins.append(QJsonObject{{"id"_L1, u"6a6e65e5-76dd-4c3c-a625-d0d9b7d9a0aa"_s},
                                 {"state"_L1, u"ACTIVE"_s},
                                 {"url"_L1, player.skinUrl},
                                 {"variant"_L1, player.skinVariant}});
    }
    const QJsonObject reply{{"id"_L1, player.uuid},
                            {"name"_L1, player.name},
                            {"skins"_L1, skins},
                            {"capes"_L1, QJsonArray()}};
    return FakeReply::ok(QJsonDocument(reply).toJson(QJsonDocument::Compact), "application/json");
}
