#pragma once

// The wait before a request's first retry, which each later wait doubles (RetryPolicy.h): one
// setting for every road of the launcher, read when a wait is drawn. Players get the default;
// tests shorten it. Any thread.
class RetryWaits
{
public:
    static constexpr int defaultFirstMs = 500;

    static int firstMs();
    // For tests; waits already drawn keep their length.
    static void set(int firstMs);
};
