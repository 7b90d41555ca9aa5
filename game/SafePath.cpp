/*
 * Splits a path at both kinds of separator and rebuilds it from the segments that count, giving
 * nothing once a part could lead out of the folder. The plain-name check compares its input with
 * that rebuilt form.
 */
#include "game/SafePath.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

std::optional<QString> containedRelativePath(const QString &path)
{
    // A leading separator means the root (or a network share); "C:" and "C:x" name a drive.
    if (path.startsWith(u'/') || path.startsWith(u'\\')
        || (path.size() >= 2 && path[1] == u':' && path[0].isLetter()))
        return std::nullopt;
    static const QRegularExpression separators(u"[/\\\\]"_s);
    QStringList kept;
    for (const QString &segment : path.split(separators)) {
        if (segment == ".."_L1)
            return std::nullopt;
        if (!segment.isEmpty() && segment != "."_L1)
            kept.append(segment);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(u'/');
}

bool isPlainName(const QString &name)
{
    const std::optional<QString> contained = containedRelativePath(name);
    // The comparison refuses names that the rebuilding changed: "a/" comes back as "a", and "a\b"
    // as "a/b".
    return contained && *contained == name && !name.contains(u'/');
}
