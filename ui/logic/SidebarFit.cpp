#include "ui/logic/SidebarFit.h"

#include <algorithm>
#include <numeric>

namespace {

// The gaps scaled down together to sum to room: each its share rounded down, the pixels left over
// to the gaps that lost the largest fractions, the first of equals first.
QList<int> squeezed(const QList<int> &designed, int room)
{
    const int total = std::accumulate(designed.cbegin(), designed.cend(), 0);
    if (room >= total)
        return designed;
    room = std::max(room, 0);
    QList<int> gaps;
    QList<qsizetype> byFraction;
    int given = 0;
    for (qsizetype i = 0; i < designed.size(); ++i) {
        gaps.append(designed.at(i) * room / total);
        given += gaps.last();
        byFraction.append(i);
    }
    const auto fraction = [&](qsizetype i) { return designed.at(i) * room % total; };
    std::stable_sort(byFraction.begin(), byFraction.end(),
                     [&](qsizetype a, qsizetype b) { return fraction(a) > fraction(b); });
    for (qsizetype i = 0; given < room; ++i, ++given)
        ++gaps[byFraction.at(i)];
    return gaps;
}

} // namespace

SidebarFit fitSidebar(const SidebarColumn &column, int height)
{
    const int withOptional = column.fixedHeight + column.optionalHeight + column.railNeeds;
    const bool optionalShown = height >= withOptional;
    const int room = height - column.fixedHeight - column.railNeeds
                     - (optionalShown ? column.optionalHeight : 0);
    return {squeezed(column.gaps, room), optionalShown};
}
