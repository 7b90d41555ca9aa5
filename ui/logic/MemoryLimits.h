#pragma once

#include <QList>
#include <QString>

// The rules of the memory sliders: how far they reach on this machine, the steps they stop at,
// the presets offered, and how an amount reads. Plain functions; any thread.
namespace MemoryLimits {

// The top of both sliders for a machine with totalRamMb of physical memory (0 or less when
// unknown): three quarters of it on a 512 MB step, kept within 2 GB and 32 GB; 8 GB when unknown.
int ceilingMb(qint64 totalRamMb);

// The preset amounts (2, 4, 6, 8 and 12 GB, in MB) that fit under the ceiling.
QList<int> presetsMb(int ceilingMb);

// Where the maximum slider stops for a value: the nearest 512 MB step, at least 1 GB.
int snapMaximum(int megabytes);
// Where the starting-memory slider stops: the nearest 256 MB step, at least 256 MB.
int snapMinimum(int megabytes);

// The sliders' first positions from the stored values: the stored maximum on a 512 MB step
// within 1 GB and the ceiling, and the stored minimum on a 256 MB step within 256 MB and that
// maximum.
int initialMaximum(int storedMb, int ceilingMb);
int initialMinimum(int storedMb, int maximumMb);

// "512 MB", "2 GB", "1.5 GB".
QString memoryText(int megabytes);

} // namespace MemoryLimits
