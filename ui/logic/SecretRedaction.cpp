#include "ui/logic/SecretRedaction.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

QString redactSecretsIn(const QString &line, const QStringList &knownSecrets)
{
    // A value runs to the next white space or quote: refresh tokens carry characters such as
    // '!', '*' and '$', and stopping at them would leak the tail.
    static const QRegularExpression keyedToken(
        u"(accessToken|access_token|refresh_token|Bearer)([\"'=:\\s]+)[^\\s\"']{12,}"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression webToken(
        u"eyJ[A-Za-z0-9_\\-]{10,}\\.[A-Za-z0-9_\\-]{10,}\\.[A-Za-z0-9_\\-]{10,}"_s);
    static const QString redacted = u"<redacted>"_s;

    // Longest first, so a token that holds another one is not left with its tail showing.
    QStringList secrets = knownSecrets;
    secrets.removeAll(QString());
    std::stable_sort(secrets.begin(), secrets.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });

    QString result = line;
    for (const QString &secret : std::as_const(secrets))
        result.replace(secret, redacted);
    // Most lines hold neither pattern's fixed text; looking for it first spares them the
    // expressions, which cost far more per line (and the first line their compiling).
    if (result.contains(u"token"_s, Qt::CaseInsensitive)
        || result.contains(u"bearer"_s, Qt::CaseInsensitive))
        result.replace(keyedToken, u"\\1\\2<redacted>"_s);
    if (result.contains(u"eyJ"_s))
        result.replace(webToken, redacted);
    return result;
}
