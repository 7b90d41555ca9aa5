#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct FakeRequest;

// What the identity fakes (identity platform, Xbox Live, XSTS, game services) share: the players
// behind the sign-ins (one unless more are added), the tokens each of them has issued and to
// whom, and the checks a request failed. A fake answers a failed check with 400 and records it here, so a test can assert that
// the launcher never broke a rule the real services enforce.
class FakeIdentityLedger
{
public:
    enum class Kind { Code, MsAccess, MsRefresh, XboxUser, Xsts, GameAccess };

    struct Player {
        QString uuid = QStringLiteral("5b3c2f1e0d9a48b7a6c5d4e3f2a1b0c9");
        QString name = QStringLiteral("Halvor");
        QString userHash = QStringLiteral("3141592653589793238");
        QString skinUrl; // empty: no skins
        QString skinVariant = QStringLiteral("CLASSIC");
    };

    Player player; // the first player, every sign-in's until more are added

    // Adds a player: from then on sign-ins take the players in turn, starting with the first.
    void addPlayer(const Player &added);
    // The player of a new sign-in, as an index for issue(); advances the turn.
    int nextSignInPlayer();
    const Player &playerAt(int index) const;

    // A new token of this kind, issued to the player at index. Codes and tokens hold "+", "/"
    // and "=" like real ones, so a form that does not encode them loses them.
    QString issue(Kind kind, int playerIndex = 0);
    // The player a token was issued to; the first for one this ledger never issued.
    int playerOf(const QString &token) const;
    bool isValid(Kind kind, const QString &token) const;
    void revoke(Kind kind, const QString &token);
    QStringList issued(Kind kind) const;

    // Records a failed check of request; check says what was expected.
    void violation(const FakeRequest &request, const QString &check);
    QStringList violations() const;

    // The request's header, or records a violation when it differs.
    bool expectHeader(const FakeRequest &request, const QByteArray &name, const QByteArray &value);
    // Records a violation when the request carries the header.
    bool expectNoHeader(const FakeRequest &request, const QByteArray &name);
    // A POST of JSON with the launcher's headers only (no Accept, no Authorization); records a
    // violation otherwise.
    bool expectJsonPost(const FakeRequest &request);

private:
    int m_counter = 0;
    QList<Player> m_morePlayers;
    int m_signIns = 0;
    QHash<QString, int> m_tokenPlayers;
    QHash<Kind, QStringList> m_issued;
    QHash<Kind, QSet<QString>> m_valid;
    QStringList m_violations;
};
