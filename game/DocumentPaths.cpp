#include "game/DocumentPaths.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

bool isSafeFileName(const QString &name)
{
    if (name.isEmpty() || name == "."_L1 || name == ".."_L1)
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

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
        if (!isSafeFileName(segment))
            return std::nullopt;
        kept.append(segment);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(u'/');
}
