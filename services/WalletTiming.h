#pragma once

#include <chrono>

// Every timer of the web-account wallet. Players always get the defaults; only tests build a
// shorter copy and hand it to the wallet's constructor, so a run of the stall check or the
// back-off takes milliseconds instead of minutes.
struct WalletTiming {
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(20)};
    // The store may hold a poll open until something happens.
    std::chrono::milliseconds signInPollTimeout{std::chrono::seconds(35)};
    // The wait after each sign-in poll answered without a token, whatever the answer; the
    // store may ask for a longer one.
    std::chrono::milliseconds signInPollInterval{std::chrono::seconds(2)};
    std::chrono::milliseconds joinTimeout{std::chrono::seconds(15)};
    std::chrono::milliseconds stallCheck{std::chrono::seconds(10)};
    std::chrono::milliseconds stallAbort{std::chrono::seconds(45)}; // silence that drops a stream
    std::chrono::milliseconds firstReconnect{std::chrono::seconds(1)};
    std::chrono::milliseconds reconnectStep{500}; // doubled per failed attempt from the second on
    std::chrono::milliseconds maxReconnect{std::chrono::seconds(30)};
    std::chrono::milliseconds reconnectJitter{500}; // drawn from [0, this) and added to each delay
    // A stream that brought a wallet event and stayed open this long was a real one: its end
    // starts the back-off over. One that closes sooner (after its first event, say) keeps
    // stretching it.
    std::chrono::milliseconds steadyStream{std::chrono::seconds(30)};
};

// The delay before the next stream attempt after attempts failed ones: the first wait, then the
// step doubled per attempt up to the cap, plus jitter. attempts counts from 1.
std::chrono::milliseconds reconnectDelay(int attempts, std::chrono::milliseconds jitter,
                                         const WalletTiming &timing);
