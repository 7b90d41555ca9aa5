#pragma once

#include <QtGlobal>

// What the launcher's link moves in all: the body bytes of every watched transfer of the
// process (RateFloorWatch counts them), whatever its thread. A slow link divides among every
// connection that runs, the game install's batches, a pack's files and the mod set's sync
// together, so the rate floor is judged on the sum: a transfer is too slow only when all of
// them together move less than the floor. Both judges of the floor, RateFloorWatch for an
// attempt and HostDelivery for a host's clock, read this one meter and apply its one rule.
//
// Counting is one atomic addition, reading one atomic load; nothing is locked.
class LinkMeter
{
public:
    // The meter at one moment.
    struct Reading {
        qint64 bytes = 0; // counted since the process started
        qint64 atMs = 0;  // on a monotonic clock shared by the whole process
    };

    // Body data arrived on a watched transfer.
    static void count(qint64 bytes);
    static Reading read();
    // Whether bytes moved over overMs are at least the rate floor's bytes per second on average.
    static bool clearsFloor(qint64 bytes, qint64 overMs);
};
