/*
 * Computes the reach, stops and labels of the memory sliders, all in whole megabytes. The snap
 * functions round to the nearest step, while the ceiling and the first positions round down.
 */
#include "ui/logic/MemoryLimits.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace MemoryLimits {

namespace {

    // The nearest multiple of step, halves away from zero.
    int nearestStep(int value, int step)
    {
        const int half = step / 2;
        // Integer division cuts toward zero, so negatives are mirrored. With step 512, 700 gives
        // 956 / 512 = 1 step, 512, and 768 gives 2 steps, 1024.
        return value >= 0 ? (value + half) / step * step : -((-value + half) / step * step);
    }

} // namespace

int ceilingMb(qint64 totalRamMb)
{
    if (totalRamMb <= 0)
        return 8192;
    // Multiplies before dividing to lose no precision: 7900 gives 23700 / 2048 = 11 steps, 5632.
    const qint64 threeQuarters = totalRamMb * 3 / 2048 * 512;
    return int(std::clamp<qint64>(threeQuarters, 2048, 32768));
}

QList<int> presetsMb(int ceilingMb)
{
    QList<int> presets;
    for (const int gigabytes : {2, 4, 6, 8, 12}) {
        if (gigabytes * 1024 <= ceilingMb)
            presets.append(gigabytes * 1024);
    }
    return presets;
}

int snapMaximum(int megabytes)
{
    return std::max(nearestStep(megabytes, 512), 1024);
}

int snapMinimum(int megabytes)
{
    return std::max(nearestStep(megabytes, 256), 256);
}

int initialMaximum(int storedMb, int ceilingMb)
{
    if (storedMb < 1024)
        return 1024;
    // Rounds down, so 1900 starts at 1536, where snapMaximum would give 2048.
    return std::min(storedMb / 512 * 512, ceilingMb);
}

int initialMinimum(int storedMb, int maximumMb)
{
    if (storedMb < 256)
        return 256;
    return std::min(storedMb / 256 * 256, maximumMb);
}

QString memoryText(int megabytes)
{
    if (megabytes < 1024)
        return u"%1 MB"_s.arg(megabytes);
    if (megabytes % 1024 == 0)
        return u"%1 GB"_s.arg(megabytes / 1024);
    return u"%1 GB"_s.arg(megabytes / 1024.0, 0, 'f', 1);
}

} // namespace MemoryLimits
