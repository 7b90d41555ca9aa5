#include "net/LinkMeter.h"

#include "net/RateFloorWindow.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

// A transfer's part of the link below which its host, not the link, holds it back.
constexpr int shareDivisor = 8;

// Zero at process start; only ever grows.
std::atomic<qint64> countedBytes{0};

// The transfers' time in one word, so that a reading never sees a transfer's start without its
// count: the running transfers times 2^48, plus the sum of the ended transfers' end times less
// the sum of every transfer's start time. That sum lies within +-2^47 ms (4,000 transfer-years),
// and the time run so far is it plus the running count times now.
constexpr int runningShift = 48;
constexpr qint64 oneRunning = qint64(1) << runningShift;
std::atomic<qint64> transferClock{0};

// Milliseconds since the meter first looked, so the times in the word stay small.
qint64 nowMs()
{
    static const auto epoch = std::chrono::steady_clock::now();
    const auto since = std::chrono::steady_clock::now() - epoch;
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

} // namespace

void LinkMeter::count(qint64 bytes)
{
    countedBytes.fetch_add(bytes, std::memory_order_relaxed);
}

void LinkMeter::transferBegins()
{
    transferClock.fetch_add(oneRunning - nowMs(), std::memory_order_release);
}

void LinkMeter::transferEnds()
{
    transferClock.fetch_add(nowMs() - oneRunning, std::memory_order_release);
}

LinkMeter::Reading LinkMeter::read()
{
    const qint64 clock = transferClock.load(std::memory_order_acquire);
    // Read after the word: no transfer in it began later than now.
    const qint64 now = nowMs();
    // The low bits as a signed number; what they borrowed from the count goes back to it.
    const qint64 sum = qint64(quint64(clock) << (64 - runningShift)) >> (64 - runningShift);
    const qint64 running = (clock - sum) >> runningShift;
    return {.bytes = countedBytes.load(std::memory_order_relaxed),
            .transferMs = sum + running * now,
            .atMs = now};
}

qint64 LinkMeter::takeNew(qint64 &counted, qint64 received)
{
    const qint64 more = received >= counted ? received - counted : received;
    counted = received;
    return more;
}

bool LinkMeter::clearsFloor(qint64 ownBytes, const Reading &from, const Reading &to, qint64 overMs)
{
    const qint64 floorBytes = qint64(RateFloorWindow::floorBytesPerSecond) * overMs;
    const qint64 linkBytes = to.bytes - from.bytes;
    if (linkBytes * 1000 < floorBytes)
        return false;
    if (ownBytes * 1000 >= floorBytes)
        return true;
    // The transfer itself ran all along: at least one ran, even where the meter missed it.
    const qint64 spanMs = std::max<qint64>(1, to.atMs - from.atMs);
    const qint64 transferMs = std::max(spanMs, to.transferMs - from.transferMs);
    // ownBytes >= linkBytes / (transferMs / spanMs) / shareDivisor, in floating point: the
    // products may pass 2^63 on a long run.
    return double(ownBytes) * double(transferMs) * shareDivisor
           >= double(linkBytes) * double(spanMs);
}
