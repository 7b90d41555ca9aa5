/*
 * Spaces out stream reconnects from the failure count it is given, keeping no state.
 */
#include "services/WalletTiming.h"

#include <algorithm>

std::chrono::milliseconds reconnectDelay(int attempts, std::chrono::milliseconds jitter,
                                         const WalletTiming &timing)
{
    if (attempts < 2)
        return timing.firstReconnect + jitter;
    // Four failures give 500 ms * 16 = 8 s; from six on, 32 s is cut to 30 s.
    return std::min(timing.reconnectStep
                        * (std::chrono::milliseconds::rep(1) << std::min(attempts, 6)),
                    timing.maxReconnect)
           + jitter;
}
