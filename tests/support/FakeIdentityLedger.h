#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

struct FakeRequest;

// What the identity fakes (identity platform, Xbox Live, XSTS, game services) share: the one
// player behind every sign-in, the tokens each of them has issued, and the checks a request
// failed. A fake answers a failed check with 400 and records it here, so a test can assert that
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

    Player player;

    // A new token of this kind. Codes and tokens hold "+", "/" and "=" like real ones, so a
    // form that does not encode them loses them.
    QString issue(Kind kind);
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
    QHash<Kind, QStringList> m_issued;
    QHash<Kind, QSet<QString>> m_valid;
    QStringList m_violations;
};
