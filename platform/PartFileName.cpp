/*
 * Makes part-file names and recognises them again. Both directions build on the same prefix,
 * suffix and digit count, so changing one of these leaves files under the old names unrecognised.
 */
#include "platform/PartFileName.h"

#include <QMutex>
#include <QRandomGenerator>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView prefix(".halvoran-");
constexpr QLatin1StringView suffix(".part");
constexpr int digitCount = 16; // one random 64-bit value

QBasicMutex pinLock;
std::optional<quint64> pinnedDigits;

quint64 nameDigits()
{
    {
        const QMutexLocker lock(&pinLock);
        if (pinnedDigits)
            return *pinnedDigits;
    }
    return QRandomGenerator::global()->generate64();
}

bool isLowerHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

} // namespace

namespace PartFiles {

QString pathBeside(const QString &target)
{
    const qsizetype slash = target.lastIndexOf(u'/');
    const QString folder = slash < 0 ? u"."_s : target.left(slash);
    // A value of 0xab becomes fourteen zeros and "ab"; without the padding, isPartFileName would
    // refuse the shorter name.
    const QString digits = QString::number(nameDigits(), 16).rightJustified(digitCount, u'0');
    return folder + u'/' + prefix + digits + suffix;
}

bool isPartFileName(QStringView fileName)
{
    // The exact length is checked first, so the slice below can't run out of bounds.
    if (fileName.size() != prefix.size() + digitCount + suffix.size()
        || !fileName.startsWith(prefix) || !fileName.endsWith(suffix))
        return false;
    const QStringView digits = fileName.sliced(prefix.size(), digitCount);
    return std::all_of(digits.begin(), digits.end(), isLowerHexDigit);
}

void pinRandomPartForTesting(std::optional<quint64> digits)
{
    const QMutexLocker lock(&pinLock);
    pinnedDigits = digits;
}

} // namespace PartFiles
