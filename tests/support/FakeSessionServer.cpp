/*
 * Answers join and profile requests from in-memory tables. Tests fill the tables through
 * addPlayer() and grantSession(), and the two handlers registered in the constructor look them up
 * on each request, so a change takes effect at once. Ids are keyed in the form compactPlayerUuid()
 * gives, so each lookup has to convert its id the same way. The handlers capture this, so the
 * object must outlive any request to these paths.
 */
#include "FakeSessionServer.h"

#include "FakeServer.h"
#include "core/PlayerUuid.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

FakeSessionServer::FakeSessionServer(FakeServer &server)
{
    server.handle(u"/session/minecraft/join"_s, [this](const FakeRequest &request) {
        if (request.method != "POST")
            return FakeReply::withStatus(405);
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        Join join{body.value("accessToken"_L1).toString(),
                  body.value("selectedProfile"_L1).toString(),
                  body.value("serverId"_L1).toString()};
        if (join.accessToken.isEmpty() || join.selectedProfile.isEmpty()
            || join.serverId.isEmpty()) {
            // Incomplete joins are recorded as well, with accepted still false, so joins() also
            // shows attempts that never reached the token check.
            m_joins.append(join);
            return FakeReply::withStatus(
                400, R"({"error":"IllegalArgumentException","errorMessage":"missing field"})");
        }
        const QString profile = compactPlayerUuid(join.selectedProfile);
        // An unknown token looks up as an empty string; without the isEmpty() test, a profile
        // whose compact form is empty would match it and be accepted.
        join.accepted = !profile.isEmpty() && m_sessions.value(join.accessToken) == profile;
        m_joins.append(join);
        if (!join.accepted)
            return FakeReply::withStatus(
                403, R"({"error":"ForbiddenOperationException","errorMessage":"Invalid token"})");
        return FakeReply::withStatus(204);
    });
    server.handle(u"/session/minecraft/profile/"_s, [this](const FakeRequest &request) {
        const QString uuid =
            compactPlayerUuid(request.path.mid(u"/session/minecraft/profile/"_s.size()));
        const auto player = m_players.constFind(uuid);
        if (uuid.isEmpty() || player == m_players.constEnd())
            return FakeReply::withStatus(204);
        QJsonArray properties;
        if (player->withTextures) {
            properties.append(
                QJsonObject{{"name"_L1, "textures"_L1},
                            {"value"_L1, QString::fromLatin1(texturesValue(*player))}});
        }
        const QJsonObject profile{
            {"id"_L1, player->uuid}, {"name"_L1, player->name}, {"properties"_L1, properties}};
        return FakeReply::ok(QJsonDocument(profile).toJson(QJsonDocument::Compact),
                             "application/json");
    });
}

void FakeSessionServer::addPlayer(const Player &player)
{
    // A second player with the same compact id replaces the first. The answer carries player.uuid
    // as given, not this key.
    m_players.insert(compactPlayerUuid(player.uuid), player);
}

void FakeSessionServer::grantSession(const QString &accessToken, const QString &uuid)
{
    m_sessions.insert(accessToken, compactPlayerUuid(uuid));
}

QList<FakeSessionServer::Join> FakeSessionServer::joins() const
{
    return m_joins;
}

QByteArray FakeSessionServer::texturesValue(const Player &player)
{
    QJsonObject textures;
    if (!player.skinUrl.isEmpty()) {
        QJsonObject skin{{"url"_L1, player.skinUrl}};
        if (!player.model.isEmpty())
            skin.insert("metadata"_L1, QJsonObject{{"model"_L1, player.model}});
        textures.insert("SKIN"_L1, skin);
    }
    // The timestamp is taken at each call, so two values for the same player can differ; compare
    // the decoded fields rather than the base64.
    const QJsonObject value{{"timestamp"_L1, QDateTime::currentMSecsSinceEpoch()},
                            {"profileId"_L1, player.uuid},
                            {"profileName"_L1, player.name},
                            {"textures"_L1, textures}};
    return QJsonDocument(value).toJson(QJsonDocument::Compact).toBase64();
}
