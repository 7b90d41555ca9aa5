/*
 * Runs a nested event loop that ends on whichever comes first, a poll that sees the condition or
 * the limit timer.
 */
#include "selftest/EventLoopWait.h"

#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int pollIntervalMs = 50;

} // namespace

bool waitUntil(const std::function<bool()> &condition, int limitMs)
{
    if (condition && condition())
        return true;
    QEventLoop loop;
    bool met = false;
    QTimer poll;
    poll.setInterval(pollIntervalMs);
    if (condition) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (condition()) {
                met = true;
                loop.quit();
            }
        });
        poll.start();
    }
    // A coarse timer may end a long wait up to 5 % early.
    QTimer::singleShot(limitMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    // Catches a condition met after the last poll: with a limit of 120 ms, polls come at about 50
    // and 100 ms, and a change at 110 ms still counts.
    return met || (condition && condition());
}
