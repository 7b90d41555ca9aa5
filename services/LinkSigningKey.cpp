#include "services/LinkSigningKey.h"

#include "core/EnvironmentVariables.h"
#include "services/BuiltLinkSigningKey.h"

#include <QSettings>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype keyBytes = 64;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

QByteArray linkSigningKey()
{
    return linkSigningKey(QByteArray(builtLinkSigningKeyHex));
}

QByteArray linkSigningKey(const QByteArray &builtInHex)
{
    // Set but empty or malformed, the variable still wins: a key meant for tests must never
    // quietly give way to another one. The setting likewise, once it holds anything.
    if (qEnvironmentVariableIsSet(EnvironmentVariables::linkSigningKey))
        return decodeLinkSigningKey(qgetenv(EnvironmentVariables::linkSigningKey));
    const QSettings settings(u"Halvoran"_s, u"Halvoran Launcher"_s);
    const QString stored = settings.value(u"Halvoran/LinkSigningKey"_s).toString();
    if (!stored.isEmpty())
        return decodeLinkSigningKey(stored.toLatin1());
    return decodeLinkSigningKey(builtInHex);
}

QByteArray decodeLinkSigningKey(const QByteArray &text)
{
    const QByteArray hex = text.trimmed();
    if (hex.size() != keyBytes * 2 || !std::all_of(hex.cbegin(), hex.cend(), isHexDigit))
        return {};
    return QByteArray::fromHex(hex);
}
