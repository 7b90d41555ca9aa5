#pragma once

// How long a transfer may move less than the rate floor before it ends as too slow
// (RateFloorWatch): one setting for every request of the launcher, read when a request goes
// out. Players get the default; tests shorten it. Any thread.
class RateFloorWindow
{
public:
    // The least everything in flight must move together, and a transfer far under its share of
    // the link itself: this much per second on average over every window. A link of 16 KiB/s (a
    // throttled mobile one) clears it sixteen times over, however many transfers share it.
    static constexpr int floorBytesPerSecond = 1024;
    // The window players get.
    static constexpr int defaultMs = 30000;

    static int ms();
    // For tests; requests already sent keep the window they were sent with.
    static void set(int ms);
};
