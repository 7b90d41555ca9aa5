/*
 * Picks and orders the instances for two views. homeGridInstances() selects a short head from a
 * long listing through pointers, while libraryInstances() filters its own copy and sorts what is
 * left. Both use newerLaunchFirst() for the play order. The index functions turn box positions
 * into the enum values that libraryInstances() switches on.
 */
#include "ui/logic/InstanceOrdering.h"

#include "mods/DottedVersion.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Strictly greater, so equal times give false both ways, as the standard sorts require.
bool newerLaunchFirst(const Instances::Info &a, const Instances::Info &b)
{
    return a.lastLaunchTime > b.lastLaunchTime;
}

bool keptByFilter(const Instances::Info &instance, LibraryFilter filter)
{
    switch (filter) {
    case LibraryFilter::All:
        return true;
    case LibraryFilter::Halvoran:
        return instance.isMain;
    case LibraryFilter::Fabric:
        // The main instance is left out even when its loader is "fabric"; it has its own filter.
        return !instance.isMain && instance.loader == "fabric"_L1;
    case LibraryFilter::Vanilla:
        return instance.loader == "vanilla"_L1;
    }
    return true;
}

// Expects search to be trimmed already, since a blank left at its end would have to occur in the
// name or version too.
bool matchesSearch(const Instances::Info &instance, const QString &search)
{
    return search.isEmpty() || instance.name.contains(search, Qt::CaseInsensitive)
           || instance.mcVersion.contains(search, Qt::CaseInsensitive);
}

} // namespace

QList<Instances::Info> homeGridInstances(const QList<Instances::Info> &listed, qsizetype count)
{
    // Only the first few are wanted from hundreds: they are picked by reference, and equal ones
    // keep their listing order through their place in it.
    std::vector<const Instances::Info *> order;
    order.reserve(std::size_t(listed.size()));
    for (const Instances::Info &instance : listed)
        order.push_back(&instance);
    // The clamp keeps this inside the vector: a count of 10 with 3 instances stops at 3, and a
    // negative count gives an empty grid.
    const auto first = order.begin() + std::clamp(count, qsizetype(0), listed.size());
    std::partial_sort(order.begin(), first, order.end(),
                      [](const Instances::Info *a, const Instances::Info *b) {
                          if (a->isMain != b->isMain)
                              return a->isMain;
                          if (a->lastLaunchTime != b->lastLaunchTime)
                              return newerLaunchFirst(*a, *b);
                          // The pointers all point into one list, so comparing them compares
                          // positions. partial_sort does not keep the order of ties by itself, and
                          // listed must stay unchanged until the copies below are made.
                          return a < b;
                      });
    QList<Instances::Info> shown;
    shown.reserve(first - order.begin());
    for (auto it = order.begin(); it != first; ++it)
        shown.append(**it);
    return shown;
}

LibraryFilter libraryFilterAt(int index)
{
    // The last enumerator is the upper bound, so a value added after it is reachable only once
    // this check names it.
    return index >= 0 && index <= int(LibraryFilter::Vanilla) ? LibraryFilter(index)
                                                                : LibraryFilter::All;
}

LibrarySort librarySortAt(int index)
{
    return index >= 0 && index <= int(LibrarySort::GameVersion) ? LibrarySort(index)
                                                                  : LibrarySort::LastPlayed;
}

QList<Instances::Info> libraryInstances(QList<Instances::Info> listed, const QString &search,
                                        LibraryFilter filter, LibrarySort sort)
{
    const QString wanted = search.trimmed();
    // removeIf keeps the order of what remains, which the stable sorts below then preserve for
    // equal keys.
    listed.removeIf([&](const Instances::Info &instance) {
        return !keptByFilter(instance, filter) || !matchesSearch(instance, wanted);
    });
    switch (sort) {
    case LibrarySort::LastPlayed:
        std::stable_sort(listed.begin(), listed.end(), newerLaunchFirst);
        break;
    case LibrarySort::Name:
        std::stable_sort(listed.begin(), listed.end(),
                         [](const Instances::Info &a, const Instances::Info &b) {
                             return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
                         });
        break;
    case LibrarySort::GameVersion:
        std::stable_sort(listed.begin(), listed.end(),
                         [](const Instances::Info &a, const Instances::Info &b) {
                             // Above zero puts the newest version first and empty versions last.
                             return compareGameVersions(a.mcVersion, b.mcVersion) > 0;
                         });
        break;
    }
    return listed;
}

int compareGameVersions(const QString &a, const QString &b)
{
    // One empty side gives 0 - 1 = -1 or 1 - 0 = 1, and two give 0, so compareDottedVersions()
    // only gets texts that are not empty.
    if (a.isEmpty() || b.isEmpty())
        return int(!a.isEmpty()) - int(!b.isEmpty());
    return compareDottedVersions(a, b);
}
