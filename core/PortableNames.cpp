#include "core/PortableNames.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace PortableNames {

bool isUnsafeCharacter(QChar character)
{
    const char16_t unit = character.unicode();
    const auto within = [unit](char16_t first, char16_t last) {
        return unit >= first && unit <= last;
    };
    return unit < 0x20 || within(0x7f, 0x9f)    // C0 and C1 controls, DEL
           || within(0x200b, 0x200f)            // zero-width space, joiners, direction marks
           || within(0x2028, 0x202e)            // line and paragraph separators, embeddings
           || within(0x2060, 0x2064)            // word joiner, invisible operators
           || within(0x2066, 0x2069)            // isolates
           || unit == 0x061c || unit == 0xfeff; // Arabic letter mark, zero-width no-break space
}

bool hasUnsafeCharacter(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), isUnsafeCharacter);
}

bool isForbiddenOnWindows(QChar character)
{
    return QStringView(u"\\/:*?\"<>|").contains(character);
}

QString withoutForbiddenCharacters(QString name)
{
    name.removeIf(isForbiddenOnWindows);
    return name;
}

bool isReservedOnWindows(QStringView name)
{
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return true;
    // Windows reads the part before the first dot or stream colon, without the blanks at its
    // end, as the device: "con .txt" is the console too.
    QStringView stem = name;
    for (const QChar end : {QChar(u'.'), QChar(u':')})
        if (const qsizetype at = stem.indexOf(end); at >= 0)
            stem.truncate(at);
    while (stem.endsWith(u' '))
        stem.chop(1);
    static constexpr std::array devices{u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
    if (std::any_of(devices.cbegin(), devices.cend(), [stem](const char16_t *device) {
            return stem.compare(QStringView(device), Qt::CaseInsensitive) == 0;
        }))
        return true;
    if (stem.size() != 4
        || !(stem.startsWith("COM"_L1, Qt::CaseInsensitive)
             || stem.startsWith("LPT"_L1, Qt::CaseInsensitive)))
        return false;
    const char16_t digit = stem.at(3).unicode();
    return (digit >= u'0' && digit <= u'9') || digit == u'¹' || digit == u'²'
           || digit == u'³';
}

bool isPortable(QStringView name)
{
    if (name.isEmpty() || name == "."_L1 || name == ".."_L1)
        return false;
    if (std::any_of(name.cbegin(), name.cend(),
                    [](QChar c) { return isForbiddenOnWindows(c) || isUnsafeCharacter(c); }))
        return false;
    return !isReservedOnWindows(name);
}

} // namespace PortableNames
