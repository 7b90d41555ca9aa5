/*
 * Turns dotted version texts into lists of numbers and orders versions by them, so texts that
 * differ only after a "+" or "-" compare as equal.
 */
#include "mods/DottedVersion.h"

#include <limits>

std::optional<int> decimalInt32(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // The range is checked after each digit, so value stays far below the qint64 limit however
        // long the text is.
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(value);
}

QList<int> dottedVersionParts(const QString &version)
{
    QStringView numbers(version);
    // indexOf() gives -1 when the sign is absent, and left(-1) keeps the whole view.
    // "0.141.6+1.21.11" becomes 0, 141, 6.
    numbers = numbers.left(numbers.indexOf(u'+'));
    numbers = numbers.left(numbers.indexOf(u'-'));
    QList<int> parts;
    for (const QStringView part : numbers.split(u'.'))
        parts.append(decimalInt32(part).value_or(0));
    return parts;
}

int compareDottedVersions(const QString &a, const QString &b)
{
    if (a == b)
        return 0;
    const QList<int> left = dottedVersionParts(a);
    const QList<int> right = dottedVersionParts(b);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int x = left.value(i, 0);
        const int y = right.value(i, 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}
