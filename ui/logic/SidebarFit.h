#pragma once

#include <QList>

// How the sidebar's column fits a height: parts of fixed height with gaps between them, one part
// that takes the rest (the instance rail) and one part that may go (the logo). At the designed
// gaps the rail takes what is left; when that is less than the rail needs (one whole instance
// button), the gaps give way first, all in the same proportion, and the part that may go goes
// once the gaps alone cannot make the room. A height too small even then gives the rail what is
// left.
struct SidebarColumn {
    int fixedHeight = 0;    // the parts that always show, together
    int optionalHeight = 0; // the part that may go
    QList<int> gaps;        // the designed gaps, margins included, top to bottom
    int railNeeds = 0;      // the least height the rail is given where there is room for it
};

struct SidebarFit {
    QList<int> gaps; // each gap's height, in the order of the column's
    bool optionalShown = true;
};

SidebarFit fitSidebar(const SidebarColumn &column, int height);
