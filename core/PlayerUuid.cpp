/*
 * Converts a player uuid between its compact and dashed spellings, both starting from a trimmed,
 * lower-cased copy of the text.
 */
#include "core/PlayerUuid.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

} // namespace

QString compactPlayerUuid(QStringView text)
{
    QString compact = text.trimmed().toString().toLower();
    // Dashes go before the length check, so the 36-character dashed form shrinks to 32 and passes.
    compact.remove(u'-');
    if (compact.size() != 32 || !std::all_of(compact.cbegin(), compact.cend(), isHexDigit))
        return {};
    return compact;
}

QString dashedPlayerUuid(QStringView text)
{
    const QString lower = text.trimmed().toString().toLower();
    if (lower.size() != 32 || lower.contains(u'-'))
        return lower;
    return u"%1-%2-%3-%4-%5"_s.arg(lower.mid(0, 8), lower.mid(8, 4), lower.mid(12, 4),
                                   lower.mid(16, 4), lower.mid(20, 12));
}
