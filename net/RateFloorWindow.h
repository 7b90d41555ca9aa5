#pragma once

// How long a transfer may move less than the rate floor before it ends as too slow
// (RateFloorWatch): one setting for every request of the launcher, read when a request goes
// out. Players get the default; tests shorten it. Any thread.
class RateFloorWindow
{
public:
    static int ms();
    // For tests; requests already sent keep the window they were sent with.
    static void set(int ms);
    static void reset();
};
