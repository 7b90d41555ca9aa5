#pragma once

#include <QtGlobal>

// What the launcher's link moves in all: the body bytes of every watched transfer of the
// process (RateFloorWatch counts them), whatever its thread, and how many of those transfers
// ran meanwhile. Both judges of the rate floor, RateFloorWatch for an attempt and HostDelivery
// for a host's clock, read this one meter and apply its one rule, clearsFloor().
//
// Counting is one atomic addition, reading two atomic loads; nothing is locked.
class LinkMeter
{
public:
    // The meter at one moment.
    struct Reading {
        qint64 bytes = 0;      // counted since the process started
        qint64 transferMs = 0; // the time each transfer ran, summed over the transfers
        qint64 atMs = 0;       // on a monotonic clock shared by the whole process
    };

    // Body data arrived on a watched transfer.
    static void count(qint64 bytes);
    // A transfer takes its part of the link from now on, and no longer.
    static void transferBegins();
    static void transferEnds();
    static Reading read();

    // The bytes that arrived since a transfer's count stood at counted, its network layer now
    // reporting received in all; counted moves on. A redirect's answer counts from zero again.
    static qint64 takeNew(qint64 &counted, qint64 received);

    // Whether a transfer that moved ownBytes while the meter went from `from` to `to` keeps the
    // pace, weighed over overMs (the span as it should have lasted):
    // - when everything together moved under the floor, no transfer does: the link is slow;
    // - else a transfer that moves the floor itself does;
    // - else it does while it moves at least an eighth of what the link moved per transfer
    //   that ran. Below that its own host holds it back, not the link. A slow link's shares
    //   are not even (hosts far away, or with fewer connections, get less), but a share a
    //   quarter of its fellows' is still twice that eighth; a trickle beside a stream is
    //   hundreds of times below it.
    static bool clearsFloor(qint64 ownBytes, const Reading &from, const Reading &to, qint64 overMs);
};
