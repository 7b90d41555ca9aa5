/*
 * Each tick compares the time since the previous one with the timer's interval and keeps the
 * largest excess.
 */
#include "StallMonitor.h"

namespace {

constexpr int tickMs = 2;

} // namespace

StallMonitor::StallMonitor()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &StallMonitor::tick);
}

void StallMonitor::start()
{
    m_longestNs = 0;
    m_longestAtNs = 0;
    m_clock.start();
    m_lastNs = 0;
    m_timer.start();
}

void StallMonitor::stop()
{
    // Counts a delay still under way, which no timer tick has seen yet.
    tick();
    m_timer.stop();
}

void StallMonitor::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    // A tick 12 ms after the last one is a 10 ms stall.
    const qint64 stall = now - m_lastNs - qint64(tickMs) * 1000000;
    if (stall > m_longestNs) {
        m_longestNs = stall;
        m_longestAtNs = now;
    }
    m_lastNs = now;
}
