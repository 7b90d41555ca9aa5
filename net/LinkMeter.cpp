#include "net/LinkMeter.h"

#include "net/RateFloorWatch.h"

#include <atomic>
#include <chrono>

namespace {

// Zero at process start; only ever grows.
std::atomic<qint64> countedBytes{0};

} // namespace

void LinkMeter::count(qint64 bytes)
{
    countedBytes.fetch_add(bytes, std::memory_order_relaxed);
}

LinkMeter::Reading LinkMeter::read()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return {.bytes = countedBytes.load(std::memory_order_relaxed),
            .atMs = std::chrono::duration_cast<std::chrono::milliseconds>(now).count()};
}

bool LinkMeter::clearsFloor(qint64 bytes, qint64 overMs)
{
    return bytes * 1000 >= qint64(RateFloorWatch::floorBytesPerSecond) * overMs;
}
