#pragma once

#include <chrono>

// The timers of a browser flow (open the browser, wait on a loopback listener, then talk to web
// services). Players always get the defaults; only tests build a shorter copy and hand it to the
// flow's constructor, so no setting or environment variable can change them.
struct FlowTimings {
    std::chrono::milliseconds flowTimeout{std::chrono::seconds(300)};      // the whole browser wait
    std::chrono::milliseconds connectionTimeout{std::chrono::seconds(10)}; // one loopback peer
    std::chrono::milliseconds closeAfterSuccess{std::chrono::seconds(10)}; // late reloads answered
    std::chrono::milliseconds closeAfterFailure{std::chrono::seconds(3)};
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(25)}; // each web request
    std::chrono::milliseconds statusPoll{std::chrono::seconds(2)}; // while the browser step runs
};
