/*
 * Looks up pixel-art blocks by key in one constant table. The first lookup builds the table as a
 * function-local static, and later ones read the same object. Callers get a pointer into that
 * table instead of a copy, so they must not delete it, and it stays valid until static objects are
 * destroyed at program exit. Finding a cell's colour takes two steps: its character from a row,
 * then that character's colour in the same pattern's palette.
 */
#include "ui/widgets/BlockPatterns.h"

using namespace Qt::StringLiterals;

namespace {

// The table is handed out const because inserting or removing an entry could move or free patterns
// that findBlockPattern has already pointed callers to.
const QHash<QString, BlockPattern> &blockPatterns()
{
    // A character has meaning only within its own palette: D is the dark speck of the soil in
    // grass, the dark line between planks and the bright gem in diamond. A space is a key like the
    // others, not a gap: the third row of dirt, "dDdddd d", gives its seventh cell the colour
    // 0x966e4e. A new block needs 8 strings of 8 characters and a palette entry for each character
    // used.
    static const QHash<QString, BlockPattern> patterns = {
        {u"grass"_s,
         {{u"ggGgggGg"_s, u"gGggGggg"_s, u"dgdGdgdg"_s, u"ddddDddd"_s, u"dDdddddD"_s, u"ddDdddDd"_s,
           u"dddDdddd"_s, u"DdddddDd"_s},
          {{u'g', QColor(0x6aaa40)}, {u'G', QColor(0x549130)}, {u'd', QColor(0x866043)},
           {u'D', QColor(0x6c4c34)}}}},
        {u"dirt"_s,
         {{u"ddDddddD"_s, u"dddddDdd"_s, u"dDdddd d"_s, u"ddddDddd"_s, u"Dddddddd"_s, u"dddDdddD"_s,
           u"dDdddddd"_s, u"ddddDddd"_s},
          {{u'd', QColor(0x866043)}, {u'D', QColor(0x684a32)}, {u' ', QColor(0x966e4e)}}}},
        {u"stone"_s,
         {{u"sssSssss"_s, u"sSsssssS"_s, u"sssssSss"_s, u"SssSssss"_s, u"sssssssS"_s, u"ssSsssss"_s,
           u"sssssSss"_s, u"sSssssss"_s},
          {{u's', QColor(0x7d7d7d)}, {u'S', QColor(0x626264)}}}},
        {u"planks"_s,
         {{u"pppppppp"_s, u"pPppppPp"_s, u"DDDDDDDD"_s, u"ppppPppp"_s, u"pppppppP"_s, u"DDDDDDDD"_s,
           u"pPpppppp"_s, u"ppppPppp"_s},
          {{u'p', QColor(0xb8945f)}, {u'P', QColor(0xa07e4c)}, {u'D', QColor(0x785c36)}}}},
        {u"log"_s,
         {{u"bBbbBbbB"_s, u"bbBbbbBb"_s, u"BbbbBbbb"_s, u"bbBbbBbb"_s, u"bBbbbbBb"_s, u"bbbBbbbB"_s,
           u"BbbbbBbb"_s, u"bbBbbbbB"_s},
          {{u'b', QColor(0x6d5532)}, {u'B', QColor(0x503e24)}}}},
        {u"brick"_s,
         {{u"rrrWrrrr"_s, u"rRrWrrRr"_s, u"WWWWWWWW"_s, u"rrrrrrrW"_s, u"rRrrRrrW"_s, u"WWWWWWWW"_s,
           u"rrrWrrrr"_s, u"rrRWrRrr"_s},
          {{u'r', QColor(0x964a38)}, {u'R', QColor(0x7e3c2c)}, {u'W', QColor(0xb0a496)}}}},
        {u"sand"_s,
         {{u"sssSssss"_s, u"sssssssS"_s, u"sSssssss"_s, u"ssssSsss"_s, u"Ssssssss"_s, u"sssssSss"_s,
           u"ssSsssss"_s, u"sssssssS"_s},
          {{u's', QColor(0xdbcfa3)}, {u'S', QColor(0xc4b88a)}}}},
        {u"diamond"_s,
         {{u"sssssSss"_s, u"sDDssssS"_s, u"sDdssDDs"_s, u"ssssSDds"_s, u"SssDDsss"_s, u"ssDdsssS"_s,
           u"sssssDDs"_s, u"sSsssDds"_s},
          {{u's', QColor(0x7d7d7d)}, {u'S', QColor(0x626264)}, {u'D', QColor(0x5decf5)},
           {u'd', QColor(0x2caeba)}}}},
        {u"emerald"_s,
         {{u"sssssSss"_s, u"sEEssssS"_s, u"sEessEEs"_s, u"ssssSEes"_s, u"SssEEsss"_s, u"ssEesssS"_s,
           u"sssssEEs"_s, u"sSsssEes"_s},
          {{u's', QColor(0x7d7d7d)}, {u'S', QColor(0x626264)}, {u'E', QColor(0x3de678)},
           {u'e', QColor(0x16a048)}}}},
        {u"gold"_s,
         {{u"GGGGGGGG"_s, u"GyyyyyyG"_s, u"GyYyyyyG"_s, u"GyyyyYyG"_s, u"GyyYyyyG"_s, u"GyyyyyYG"_s,
           u"GyyyyyyG"_s, u"GGGGGGGG"_s},
          {{u'G', QColor(0xcda01e)}, {u'y', QColor(0xfce04c)}, {u'Y', QColor(0xfff8aa)}}}},
        {u"tnt"_s,
         {{u"rRrrrRrr"_s, u"rrRrrrRr"_s, u"WWWWWWWW"_s, u"WkWkWWkW"_s, u"WkkkWkWW"_s, u"WWWWWWWW"_s,
           u"rrRrrRrr"_s, u"rRrrrrRr"_s},
          {{u'r', QColor(0xdb4434)}, {u'R', QColor(0xb42c22)}, {u'W', QColor(0xececec)},
           {u'k', QColor(0x282828)}}}},
        {u"netherrack"_s,
         {{u"nNnnnNnn"_s, u"nnnNnnnN"_s, u"Nnnnnnnn"_s, u"nnNnnNnn"_s, u"nnnnnnnN"_s, u"nNnnNnnn"_s,
           u"nnnnnnNn"_s, u"NnnNnnnn"_s},
          {{u'n', QColor(0x702626)}, {u'N', QColor(0x54181c)}}}},
        {u"ice"_s,
         {{u"iiiIiiii"_s, u"iIiiiiIi"_s, u"iiiiiiiI"_s, u"iiIiiiii"_s, u"IiiiiIii"_s, u"iiiiiiii"_s,
           u"iiIiiiIi"_s, u"iiiiIiii"_s},
          {{u'i', QColor(0x91b7fd)}, {u'I', QColor(0x749cec)}}}},
    };
    return patterns;
}

} // namespace

const BlockPattern *findBlockPattern(const QString &key)
{
    const auto &patterns = blockPatterns();
    // constFind does not insert a missing key, so asking for an unknown block leaves the table as
    // it was.
    const auto found = patterns.constFind(key);
    return found == patterns.constEnd() ? nullptr : &found.value();
}
