/*
 * Turns an outside path into a clean relative one by splitting it at both kinds of separator and
 * checking the segments one by one.
 */
#include "game/DocumentPaths.h"

#include "core/PortableNames.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

std::optional<QString> containedRelativePath(const QString &path)
{
    // A leading separator means the root, a drive's root or a network share.
    if (path.startsWith(u'/') || path.startsWith(u'\\'))
        return std::nullopt;
    static const QRegularExpression separators(u"[/\\\\]"_s);
    QStringList kept;
    for (const QString &segment : path.split(separators)) {
        if (segment.isEmpty() || segment == "."_L1)
            continue;
        // This refuses ".." and drive prefixes such as "C:", so "a/../b" yields nothing rather
        // than "b".
        if (!PortableNames::isPortable(segment))
            return std::nullopt;
        kept.append(segment);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(u'/');
}
