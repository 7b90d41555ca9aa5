#pragma once

#include "core/InstanceRecord.h"

#include <QList>
#include <QString>

// Which instances the home grid and the Library page show, in which order. Every sort is stable:
// instances with equal keys keep the order of the listing they came in. Pure functions.

// The home grid: the main instance first, then the most recently played; at most count.
QList<Instances::Info> homeGridInstances(const QList<Instances::Info> &listed, qsizetype count);

// The Library's filter box, by index.
enum class LibraryFilter { All, Halvoran, Fabric, Vanilla };
// The Library's sort box, by index.
enum class LibrarySort { LastPlayed, Name, GameVersion };

// An index of the boxes as the enum; an index out of range is All and LastPlayed.
LibraryFilter libraryFilterAt(int index);
LibrarySort librarySortAt(int index);

// The instances the Library shows: search is trimmed and found, without regard to case, in the
// name or the Minecraft version; the filter keeps the main instance (Halvoran), the own and
// pending "fabric" ones (Fabric) or the "vanilla" ones (Vanilla).
QList<Instances::Info> libraryInstances(QList<Instances::Info> listed, const QString &search,
                                        LibraryFilter filter, LibrarySort sort);

// Orders game versions by their numbers: negative when a is older than b, 0 when they count as
// the same, positive when newer ("1.21.4" > "1.9" > "1.8.9"; a "-pre" or "-rc" build counts as
// its release). An empty version is older than any other.
int compareGameVersions(const QString &a, const QString &b);
