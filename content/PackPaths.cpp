#include "content/PackPaths.h"

#include "content/ContentFileNames.h"
#include "core/BuiltinSettings.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace PackPaths {

bool isSafe(const QString &relative)
{
    if (relative.isEmpty() || relative.startsWith(u'/') || relative.contains(u':')
        || relative.contains(u'\\') || relative.contains(".."_L1))
        return false;
    for (const QString &segment : relative.split(u'/')) {
        if (segment.isEmpty() || segment == "."_L1 || isReservedOnWindows(segment))
            return false;
    }
    return !isLauncherManaged(relative);
}

bool isLauncherManaged(const QString &relative)
{
    if (relative.compare("config/halvoran-wallet.json"_L1, Qt::CaseInsensitive) == 0)
        return true;
    for (const QString &segment : relative.split(u'/'))
        if (segment.startsWith(".halvoran-"_L1, Qt::CaseInsensitive))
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
