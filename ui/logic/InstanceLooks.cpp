/*
 * Compares instance records by the fields named here alone, so a difference in memory settings,
 * for example, still counts as alike. The list version pairs records by position.
 */
#include "ui/logic/InstanceLooks.h"

#include <algorithm>

bool looksAlike(const Instances::Info &a, const Instances::Info &b)
{
    return a.id == b.id && a.name == b.name && a.iconKey == b.iconKey && a.folder == b.folder
           && a.loader == b.loader && a.loaderVersion == b.loaderVersion
           && a.mcVersion == b.mcVersion && a.isMain == b.isMain && a.pending == b.pending
           && a.lastLaunchTime == b.lastLaunchTime;
}

bool looksAlike(const QList<Instances::Info> &a, const QList<Instances::Info> &b)
{
    // Passing both ends makes lists of different length unequal.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const Instances::Info &x, const Instances::Info &y) {
                          return looksAlike(x, y);
                      });
}
