#pragma once

#include "FakeReply.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <set>

class FakeServer;
struct FakeRequest;

// The maker's Discord-link service on a FakeServer, below the link-service role's path. The
// launcher's calls (link start, OAuth start, complete, status, unlink) are checked as the real
// service checks them and answer 401 otherwise: an HMAC-SHA256 signature under the fake's key,
// a time stamp within 5 minutes of now, a nonce not seen before, and Content-Type
// "application/json" exactly when a body is sent.
//
// A link attempt must join the session server (the join check) before its OAuth start, which
// also wants a 43-character PKCE challenge, the loopback port as a JSON number and a UUID as the
// instance id. The browser's authorize page ("/authorize?state=...") redirects to the
// launcher's loopback listener with the state and a confirm code; the complete call must bring
// the PKCE verifier of that challenge. Runs on the FakeServer's thread.
class FakeDiscordLink
{
public:
    // Whether the session server saw this player (32 hex digits) join with this server id.
    using JoinCheck = std::function<bool(const QString &serverId, const QString &compactUuid)>;

    enum class Variant {
        AuthorizeWrongState,        // the redirect carries another state
        AuthorizeNoConfirm,         // the redirect carries no confirm code
        CompleteFails,              // complete answers 500 with a message and links nothing
        CompleteFailsAfterLink,     // complete links, then answers 500 with a message
        StatusMixedRewards,         // a linked status lists a reward that is not a text
        StatusLinkedWithoutDiscord, // a linked status has no "discord" object
        StatusUnavailable,          // status answers 503
        UnlinkFails,                // unlink answers 500 and keeps the link
    };
    enum class Route { LinkStart, OAuthStart, Complete, Status, Unlink, Authorize };

    FakeDiscordLink(FakeServer &server, const QByteArray &key, JoinCheck joinCheck);

    // The key the tests sign with, as HALVORAN_LINK_SIGNING_KEY holds it (128 hex digits).
    static QByteArray testKeyHex();
    // The link-service role's path below HALVORAN_SERVICES_BASE.
    static QString builtinPrefix();

    // Variant names, route names and the fault syntax for --help.
    static QString help();
    // Applies a variant name, "delay:ROUTE=MS" or "hang:ROUTE"; false for anything else.
    bool apply(const QString &rule);

    void setVariant(Variant variant, bool on = true);
    void delayRoute(Route route, int milliseconds);
    void hangRoute(Route route); // accepts its requests and never answers them

    void link(const QString &dashedUuid);
    bool isLinked(const QString &dashedUuid) const;
    // Why each refused call was refused, in order ("signature", "nonce", ...).
    QStringList rejections() const;
    // Every OAuth start body that passed the signature check.
    QList<QJsonObject> oauthStarts() const;
    int completedLinks() const;

    // The Discord user a linked account shows.
    static QJsonObject discordUser();

private:
    struct Attempt {
        QString uuid;
        QString serverId;
        QString challenge; // PKCE
        QString sessionToken;
        QString confirmCode;
        int port = 0;
    };

    void route(FakeServer &server, Route route, const QString &path,
               std::function<FakeReply(const FakeRequest &)> handler);
    std::optional<QString> signatureProblem(const FakeRequest &request);
    FakeReply refuse(const QString &reason);
    FakeReply linkStart(const QJsonObject &body);
    FakeReply oauthStart(const QJsonObject &body);
    FakeReply complete(const QJsonObject &body);
    FakeReply status(const QString &uuid) const;
    FakeReply unlink(const QJsonObject &body);
    FakeReply authorize(const FakeRequest &request) const;
    QJsonObject statusObject(const QString &uuid) const;

    QByteArray m_key;
    JoinCheck m_joinCheck;
    QString m_base; // the server's base URL with the prefix, for the authorize address
    std::set<Variant> m_variants;
    std::map<Route, int> m_delays;
    std::set<Route> m_hung;
    QSet<QByteArray> m_nonces;
    QHash<QString, QString> m_challenges; // challenge id -> dashed uuid
    QHash<QString, QString> m_serverIds;  // challenge id -> server id
    QHash<QString, Attempt> m_attempts;   // by OAuth state
    QSet<QString> m_linked;
    QStringList m_rejections;
    QList<QJsonObject> m_oauthStarts;
    int m_completedLinks = 0;
    int m_counter = 0;
};
