#include "services/LinkSigningKey.h"

#include "core/EnvironmentVariables.h"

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
    // Set but empty or malformed, the variable still wins: a key meant for tests must never
    // quietly give way to another one.
    if (qEnvironmentVariableIsSet(EnvironmentVariables::linkSigningKey))
        return decodeLinkSigningKey(qgetenv(EnvironmentVariables::linkSigningKey));
    const QSettings settings(u"Halvoran"_s, u"Halvoran Launcher"_s);
    return decodeLinkSigningKey(settings.value(u"Halvoran/LinkSigningKey"_s).toString().toLatin1());
}

QByteArray decodeLinkSigningKey(const QByteArray &text)
{
    const QByteArray hex = text.trimmed();
    if (hex.size() != keyBytes * 2 || !std::all_of(hex.cbegin(), hex.cend(), isHexDigit))
        return {};
    return QByteArray::fromHex(hex);
}
