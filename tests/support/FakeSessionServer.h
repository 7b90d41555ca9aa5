#pragma once

#include <QHash>
#include <QList>
#include <QString>

class FakeServer;

// The game maker's session server on a FakeServer, below the session-server base route
// ("/session/minecraft/"):
//   POST join            {"accessToken","selectedProfile","serverId"}: 204 when the token was
//                        granted to that profile, 403 otherwise, 400 when a field is missing
//   GET  profile/<uuid>  the player's name and base64 "textures" property; 204 when unknown
// Every join attempt is recorded. Runs on the FakeServer's thread.
class FakeSessionServer
{
public:
    struct Join {
        QString accessToken;
        QString selectedProfile;
        QString serverId;
        bool accepted = false;
    };

    struct Player {
        QString uuid; // compact, as the server answers it
        QString name;
        QString skinUrl;          // empty: no SKIN texture
        QString model;            // "slim", or empty for no metadata
        bool withTextures = true; // false: no "textures" property at all
    };

    explicit FakeSessionServer(FakeServer &server);

    void addPlayer(const Player &player);
    // Lets joins with this token for this profile (compact or dashed uuid) through.
    void grantSession(const QString &accessToken, const QString &uuid);

    QList<Join> joins() const;

    // The base64 "textures" property value of a player, as the profile answer carries it.
    static QByteArray texturesValue(const Player &player);

private:
    QHash<QString, Player> m_players;   // by compact uuid
    QHash<QString, QString> m_sessions; // access token -> compact uuid
    QList<Join> m_joins;
};
