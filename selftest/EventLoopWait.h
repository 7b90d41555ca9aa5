#pragma once

#include <functional>

// The waits of the tours and self-tests. Both run a nested event loop, so painting, timers,
// network replies, game processes and the window's own handlers go on meanwhile; a modal dialog
// opened during the wait keeps the wait from returning until the dialog has closed. GUI thread.

// Returns true as soon as condition holds (checked at once, then every 50 ms), or false once
// limitMs has passed without it. An empty condition never holds: the call waits limitMs.
bool waitUntil(const std::function<bool()> &condition, int limitMs);

// Lets the window settle for ms milliseconds.
inline void mockWait(int ms)
{
    waitUntil({}, ms);
}
