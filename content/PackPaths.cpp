#include "content/PackPaths.h"

#include "core/BuiltinSettings.h"
#include "core/PortableNames.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Windows also reaches a file through its short alias ("HALVOR~1.JSO" for
// "halvoran-wallet.json"), which no test of the long name sees.
bool mayBeShortAlias(const QString &segment)
{
    static const QRegularExpression alias(u"~[0-9]"_s);
    return segment.contains(alias);
}

} // namespace

namespace PackPaths {

bool isSafe(const QString &relative)
{
    // Only a segment that is exactly "." or ".." climbs; isPortable refuses both, and an empty
    // one (a leading "/" included), while "a..b.txt" is an ordinary name.
    for (const QString &segment : relative.split(u'/')) {
        if (!PortableNames::isPortable(segment) || mayBeShortAlias(segment))
            return false;
    }
    return !isLauncherManaged(relative);
}

bool isLauncherManaged(const QString &relative)
{
    // Upper case as Windows compares names, where "confıg" (dotless i) is "CONFIG" too.
    const QString upper = relative.toUpper();
    if (upper == "CONFIG/HALVORAN-WALLET.JSON"_L1)
        return true;
    for (const QString &segment : upper.split(u'/'))
        if (segment.startsWith(".HALVORAN-"_L1))
            return true;
    return false;
}

QStringList allowedPrefixes()
{
    QStringList prefixes;
    for (const QString &host : BuiltinSettings::packFileHosts())
        prefixes.append(BuiltinSettings::packFileHostPrefix(host));
    return prefixes;
}

bool isAllowedFileUrl(const QUrl &url)
{
    if (!url.isValid() || !url.userInfo().isEmpty())
        return false;
    const QString normalized =
        url.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment).toString();
    for (const QString &prefix : allowedPrefixes())
        if (normalized.startsWith(prefix))
            return true;
    return false;
}

} // namespace PackPaths
