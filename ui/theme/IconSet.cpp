/*
 * Maps icon names to SVG fragments: the shapes alone, with no svg element around them and no
 * colour. The table is built on the first lookup and then only read, by one function that fetches
 * a body by name and one that lists the names. The icon cache wraps a body in its template, hashes
 * the resulting text and puts that hash into its file names. Editing a drawing here therefore
 * leads to new cache files by itself, with no version number to raise and no old copy to delete.
 */
#include "ui/theme/IconSet.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Every drawing is a round-capped line drawing on the 24 x 24 grid; the template of the icon
// cache supplies colour, stroke width and caps.
const QHash<QString, QString> &iconTable()
{
    // A raw string ends at the first parenthesis followed by a quote, which the rotate(...)
    // attributes in "link" contain; those two need the svg delimiter or they would be cut short.
    // Adjacent pieces join into one literal, so a piece that breaks inside a point list or path
    // keeps its trailing space, or two numbers could run together. The stroke is centred on the
    // outline and 1.75 wide: the globe's circle of radius 10 reaches 12 + 10 + 0.875 = 22.875,
    // still inside the 24 grid. Coordinates beyond 2 to 22 risk clipped edges.
    static const QHash<QString, QString> table = {
        {u"home"_s,
         uR"(<path d="M3 10 L12 3 L21 10 V19 A2 2 0 0 1 19 21 H5 A2 2 0 0 1 3 19 Z"/>)"
         uR"(<path d="M15 21 V13 A1 1 0 0 0 14 12 H10 A1 1 0 0 0 9 13 V21"/>)"_s},
        {u"library"_s,
         uR"(<rect x="3" y="3" width="7" height="7" rx="1"/><rect x="14" y="3" width="7" height="7" rx="1"/>)"
         uR"(<rect x="14" y="14" width="7" height="7" rx="1"/><rect x="3" y="14" width="7" height="7" rx="1"/>)"_s},
        {u"compass"_s,
         uR"(<circle cx="12" cy="12" r="10"/>)"
         uR"(<polygon points="16.24 7.76 13.4 13.4 7.76 16.24 10.6 10.6"/>)"_s},
        {u"settings"_s,
         uR"(<polygon points="18.88 9.87 21.46 10.38 21.46 13.62 18.88 14.13 18.37 15.36 19.84 17.54 )"
         uR"(17.54 19.84 15.36 18.37 14.13 18.88 13.62 21.46 10.38 21.46 9.87 18.88 8.64 18.37 6.46 19.84 )"
         uR"(4.16 17.54 5.63 15.36 5.12 14.13 2.54 13.62 2.54 10.38 5.12 9.87 5.63 8.64 4.16 6.46 6.46 4.16 )"
         uR"(8.64 5.63 9.87 5.12 10.38 2.54 13.62 2.54 14.13 5.12 15.36 5.63 17.54 4.16 19.84 6.46 18.37 8.64"/>)"
         uR"(<circle cx="12" cy="12" r="3"/>)"_s},
        {u"plus"_s,
         uR"(<line x1="5" y1="12" x2="19" y2="12"/><line x1="12" y1="5" x2="12" y2="19"/>)"_s},
        {u"search"_s,
         uR"(<circle cx="11" cy="11" r="8"/><line x1="21" y1="21" x2="16.7" y2="16.7"/>)"_s},
        {u"chevron-down"_s, uR"(<polyline points="6 9 12 15 18 9"/>)"_s},
        {u"chevron-left"_s, uR"(<polyline points="15 18 9 12 15 6"/>)"_s},
        {u"chevron-right"_s, uR"(<polyline points="9 18 15 12 9 6"/>)"_s},
        {u"arrow-left"_s,
         uR"(<polyline points="12 19 5 12 12 5"/><line x1="19" y1="12" x2="5" y2="12"/>)"_s},
        {u"arrow-up-right"_s,
         uR"(<polyline points="7 7 17 7 17 17"/><line x1="7" y1="17" x2="17" y2="7"/>)"_s},
        {u"more"_s,
         uR"(<circle cx="12" cy="12" r="1"/><circle cx="19" cy="12" r="1"/><circle cx="5" cy="12" r="1"/>)"_s},
        {u"folder"_s,
         uR"(<path d="M3 6 A2 2 0 0 1 5 4 H9.5 L11.5 6.5 H19 A2 2 0 0 1 21 8.5 V18 )"
         uR"(A2 2 0 0 1 19 20 H5 A2 2 0 0 1 3 18 Z"/>)"_s},
        {u"globe"_s,
         uR"(<circle cx="12" cy="12" r="10"/>)"
         uR"(<path d="M12 2 A14.5 14.5 0 0 1 12 22 A14.5 14.5 0 0 1 12 2 Z"/>)"
         uR"(<line x1="2" y1="12" x2="22" y2="12"/>)"_s},
        {u"play"_s, uR"(<polygon points="6 3 20 12 6 21"/>)"_s},
        {u"trash"_s,
         uR"(<line x1="3" y1="6" x2="21" y2="6"/>)"
         uR"(<path d="M5 6 V20 A2 2 0 0 0 7 22 H17 A2 2 0 0 0 19 20 V6"/>)"
         uR"(<path d="M8 6 V3 A1 1 0 0 1 9 2 H15 A1 1 0 0 1 16 3 V6"/>)"_s},
        {u"refresh"_s,
         uR"(<polyline points="21 3 21 8 16 8"/><polyline points="8 16 3 16 3 21"/>)"
         uR"(<path d="M3 12 A9 9 0 0 1 18.36 5.64 L21 8"/>)"
         uR"(<path d="M21 12 A9 9 0 0 1 5.64 18.36 L3 16"/>)"_s},
        {u"box"_s,
         uR"(<polygon points="12 2 21 7 21 17 12 22 3 17 3 7"/>)"
         uR"(<polyline points="3 7 12 12 21 7"/><line x1="12" y1="12" x2="12" y2="22"/>)"_s},
        {u"package"_s,
         uR"(<polygon points="12 2 21 7 21 17 12 22 3 17 3 7"/>)"
         uR"(<polyline points="3 7 12 12 21 7"/><line x1="12" y1="12" x2="12" y2="22"/>)"
         uR"(<line x1="7.5" y1="4.27" x2="16.5" y2="9.42"/>)"_s},
        {u"image"_s,
         uR"(<rect x="3" y="3" width="18" height="18" rx="2"/><circle cx="9" cy="9" r="2"/>)"
         uR"(<polyline points="21 15 16 10 5 21"/>)"_s},
        {u"sun"_s,
         uR"(<circle cx="12" cy="12" r="4"/>)"
         uR"(<line x1="19" y1="12" x2="21" y2="12"/><line x1="16.95" y1="16.95" x2="18.36" y2="18.36"/>)"
         uR"(<line x1="12" y1="19" x2="12" y2="21"/><line x1="7.05" y1="16.95" x2="5.64" y2="18.36"/>)"
         uR"(<line x1="5" y1="12" x2="3" y2="12"/><line x1="7.05" y1="7.05" x2="5.64" y2="5.64"/>)"
         uR"(<line x1="12" y1="5" x2="12" y2="3"/><line x1="16.95" y1="7.05" x2="18.36" y2="5.64"/>)"_s},
        {u"map"_s,
         uR"(<polygon points="3 6 9 3 15 6 21 3 21 18 15 21 9 18 3 21"/>)"
         uR"(<line x1="9" y1="3" x2="9" y2="18"/><line x1="15" y1="6" x2="15" y2="21"/>)"_s},
        {u"server"_s,
         uR"(<rect x="2" y="2" width="20" height="8" rx="2"/><rect x="2" y="14" width="20" height="8" rx="2"/>)"
         uR"(<line x1="6" y1="6" x2="6.01" y2="6"/><line x1="6" y1="18" x2="6.01" y2="18"/>)"_s},
        {u"terminal"_s,
         uR"(<polyline points="4 17 10 11 4 5"/><line x1="12" y1="19" x2="20" y2="19"/>)"_s},
        {u"user"_s,
         uR"(<circle cx="12" cy="7" r="4"/><path d="M5 21 V19 A4 4 0 0 1 9 15 H15 A4 4 0 0 1 19 19 V21"/>)"_s},
        {u"download"_s,
         uR"(<path d="M3 15 V19 A2 2 0 0 0 5 21 H19 A2 2 0 0 0 21 19 V15"/>)"
         uR"(<line x1="12" y1="3" x2="12" y2="15"/><polyline points="7 10 12 15 17 10"/>)"_s},
        {u"upload"_s,
         uR"(<path d="M3 15 V19 A2 2 0 0 0 5 21 H19 A2 2 0 0 0 21 19 V15"/>)"
         uR"(<line x1="12" y1="15" x2="12" y2="3"/><polyline points="17 8 12 3 7 8"/>)"_s},
        {u"x"_s, uR"(<line x1="18" y1="6" x2="6" y2="18"/><line x1="6" y1="6" x2="18" y2="18"/>)"_s},
        {u"check"_s, uR"(<polyline points="20 6 9 17 4 12"/>)"_s},
        {u"pencil"_s,
         uR"(<path d="M17 3 L21 7 L8 20 L3 21 L4 16 Z"/><line x1="15" y1="5" x2="19" y2="9"/>)"_s},
        {u"wrench"_s,
         uR"(<path d="M11.94 9.94 A4.5 4.5 0 0 1 17.54 3.77 L16.68 6.12 L17.88 7.32 L20.23 6.46 )"
         uR"(A4.5 4.5 0 0 1 14.06 12.06 L6.06 20.06 A1.5 1.5 0 0 1 3.94 17.94 Z"/>)"_s},
        {u"cpu"_s,
         uR"(<rect x="4" y="4" width="16" height="16" rx="2"/><rect x="9" y="9" width="6" height="6" rx="1"/>)"
         uR"(<line x1="9" y1="2" x2="9" y2="4"/><line x1="15" y1="2" x2="15" y2="4"/>)"
         uR"(<line x1="9" y1="20" x2="9" y2="22"/><line x1="15" y1="20" x2="15" y2="22"/>)"
         uR"(<line x1="2" y1="9" x2="4" y2="9"/><line x1="2" y1="15" x2="4" y2="15"/>)"
         uR"(<line x1="20" y1="9" x2="22" y2="9"/><line x1="20" y1="15" x2="22" y2="15"/>)"_s},
        {u"monitor"_s,
         uR"(<rect x="2" y="3" width="20" height="14" rx="2"/>)"
         uR"(<line x1="12" y1="17" x2="12" y2="21"/><line x1="8" y1="21" x2="16" y2="21"/>)"_s},
        {u"rocket"_s,
         uR"(<path d="M20 4 C15.5 4.5 11.5 7.5 9 12 L12 15 C16.5 12.5 19.5 8.5 20 4 Z"/>)"
         uR"(<path d="M9.6 11 H6 L4 13 L9 13.6"/><path d="M13 14.4 V18 L11 20 L10.4 15"/>)"
         uR"(<circle cx="15.5" cy="8.5" r="1.5"/>)"
         uR"(<path d="M7.6 16.4 C5.8 16.8 4.6 18.2 4 20 C5.8 19.4 7.2 18.2 7.6 16.4 Z"/>)"_s},
        {u"copy"_s,
         uR"(<rect x="8" y="8" width="14" height="14" rx="2"/>)"
         uR"(<path d="M4 16 A2 2 0 0 1 2 14 V4 A2 2 0 0 1 4 2 H14 A2 2 0 0 1 16 4"/>)"_s},
        {u"layers"_s,
         uR"(<polygon points="12 2 22 7 12 12 2 7"/>)"
         uR"(<polyline points="2 12 12 17 22 12"/><polyline points="2 17 12 22 22 17"/>)"_s},
        {u"link"_s,
         uR"svg(<rect x="2" y="9" width="12" height="6" rx="3" transform="rotate(-45 12 12)"/>)svg"
         uR"svg(<rect x="10" y="9" width="12" height="6" rx="3" transform="rotate(-45 12 12)"/>)svg"_s},
        {u"heart"_s,
         uR"(<path d="M12 20.5 C5 15.5 2.5 12.2 2.5 8.6 C2.5 5.8 4.7 3.6 7.4 3.6 C9.3 3.6 11 4.7 12 6.4 )"
         uR"(C13 4.7 14.7 3.6 16.6 3.6 C19.3 3.6 21.5 5.8 21.5 8.6 C21.5 12.2 19 15.5 12 20.5 Z"/>)"_s},
        {u"puzzle"_s,
         uR"(<path d="M5 5 H10.5 A2 2 0 1 1 13.5 5 H19 V10.5 A2 2 0 1 1 19 13.5 V19 H13.5 )"
         uR"(A2 2 0 1 1 10.5 19 H5 V13.5 A2 2 0 1 1 5 10.5 Z"/>)"_s},
        {u"palette"_s,
         uR"(<path d="M12 2 C6.5 2 2 6.5 2 12 C2 17.5 6.5 22 12 22 C13.1 22 14 21.1 14 20 )"
         uR"(C14 19.4 13.7 18.9 13.4 18.5 C13.1 18.1 12.9 17.7 12.9 17.2 C12.9 16.1 13.8 15.3 14.9 15.3 )"
         uR"(H17 C19.8 15.3 22 13.1 22 10.3 C22 5.7 17.5 2 12 2 Z"/>)"
         uR"(<circle cx="13.5" cy="6.5" r="0.5"/><circle cx="17.5" cy="10.5" r="0.5"/>)"
         uR"(<circle cx="8.5" cy="7.5" r="0.5"/><circle cx="6.5" cy="12.5" r="0.5"/>)"_s},
        {u"database"_s,
         uR"(<ellipse cx="12" cy="5" rx="9" ry="3"/><path d="M3 5 V19 A9 3 0 0 0 21 19 V5"/>)"
         uR"(<path d="M3 12 A9 3 0 0 0 21 12"/>)"_s},
        {u"clock"_s, uR"(<circle cx="12" cy="12" r="10"/><polyline points="12 6 12 12 16 14"/>)"_s},
        {u"sparkles"_s,
         uR"(<path d="M12 3 C12.6 8.2 15.8 11.4 21 12 C15.8 12.6 12.6 15.8 12 21 )"
         uR"(C11.4 15.8 8.2 12.6 3 12 C8.2 11.4 11.4 8.2 12 3 Z"/>)"_s},
    };
    // The reference stays valid after the call because the table is a function-local static. Its
    // construction happens once even if threads race to it, and nothing changes it afterwards, so
    // lookups take no lock.
    return table;
}

} // namespace

// The match is exact and case-sensitive: "play" finds its polygon, "Play" finds nothing. An empty
// result is how the icon cache recognises an unknown name; it then uses "unknown" in the file name
// in place of the text it was given. So a table entry must never have an empty body, and since a
// known name does go into a path, a new key should keep to lowercase letters and hyphens like the
// present ones. The cache also compares against "play" to choose a filled shape, so renaming that
// key would turn it into an outline.
QString iconBody(const QString &name)
{
    // value() returns a default-constructed string for a missing key and, unlike the non-const
    // operator[], inserts nothing, which the const table would not allow anyway. The returned
    // string shares its data with the entry, so a lookup copies no drawing.
    return iconTable().value(name);
}

// Gives each name once, since the names are the keys of the hash. A name added to the table shows
// up here without further work, and every name returned has an entry that iconBody() can find.
QStringList iconNames()
{
    // The order is that of the hash, not of the table above, and can differ from one run to the
    // next because Qt seeds its hashes randomly. A caller that shows or compares the names must
    // sort them first.
    return iconTable().keys();
}
