/*
 * Keeps, on one clock, when each host last delivered, and judges from that whether it is down.
 * start() comes first, since the other methods rely on its clock and limits; begin() then hands
 * out the Flow that noteData() updates. When a span of data passes the floor, noteData() calls
 * noteDelivered(), which moves the time that isDown() and msUntilDown() measure from.
 */
#include "net/HostDelivery.h"

#include <algorithm>

void HostDelivery::start(int giveUpMs, int quietMs)
{
    m_giveUpMs = giveUpMs;
    m_quietMs = quietMs;
    m_lastDelivery.clear();
    m_delivered.clear();
    m_clock.start();
}

HostDelivery::Flow HostDelivery::begin(const QString &host)
{
    const qint64 now = m_clock.elapsed();
    // A retry must not restart the clock, or a host failing every attempt would never reach the
    // give-up time.
    if (!m_lastDelivery.contains(host))
        m_lastDelivery.insert(host, now);
    return {.host = host, .startedAt = now};
}

void HostDelivery::noteData(Flow &flow, qint64 received)
{
    const qint64 now = m_clock.elapsed();
    // With quietMs 5000 and data at 1000, more data at 5999 continues the run, while data at 6000
    // starts a new one.
    if (flow.lastDataAt < 0 || now - flow.lastDataAt >= m_quietMs)
        flow.flowingSince = now;
    flow.lastDataAt = now;
    flow.receivedInAll += LinkMeter::takeNew(flow.received, received);
    const LinkMeter::Reading link = LinkMeter::read();
    // The first arrival only sets the baseline, so its own bytes count towards no span.
    if (flow.paceFrom.atMs < 0) {
        flow.paceFrom = link;
        flow.paceReceived = flow.receivedInAll;
    }
    // Counted now, not when the transfer ends: by then it may have stalled or broken. Each span
    // is weighed on its own, so a transfer left trickling stops delivering.
    const qint64 spanMs = link.atMs - flow.paceFrom.atMs;
    if (spanMs < m_quietMs)
        return;
    flow.delivering = now - flow.flowingSince >= m_quietMs
                      && LinkMeter::clearsFloor(flow.receivedInAll - flow.paceReceived,
                                                flow.paceFrom, link, spanMs);
    if (flow.delivering)
        noteDelivered(flow.host);
    flow.paceFrom = link;
    flow.paceReceived = flow.receivedInAll;
}

bool HostDelivery::isFlowing(const Flow &flow) const
{
    return flow.lastDataAt >= 0 && quietFor(flow) < m_quietMs
           && flow.lastDataAt - flow.flowingSince >= m_quietMs;
}

bool HostDelivery::deliveredUntilNow(const Flow &flow) const
{
    return flow.delivering && quietFor(flow) < m_quietMs;
}

qint64 HostDelivery::quietFor(const Flow &flow) const
{
    return m_clock.elapsed() - std::max(flow.startedAt, flow.lastDataAt);
}

void HostDelivery::noteDelivered(const QString &host)
{
    m_lastDelivery.insert(host, m_clock.elapsed());
    m_delivered.insert(host);
}

bool HostDelivery::hasDelivered(const QString &host) const
{
    return m_delivered.contains(host);
}

bool HostDelivery::isDown(const QString &host) const
{
    const auto lastDelivery = m_lastDelivery.constFind(host);
    return lastDelivery != m_lastDelivery.cend() && m_clock.elapsed() - *lastDelivery >= m_giveUpMs;
}

qint64 HostDelivery::msUntilDown(const QString &host) const
{
    const auto lastDelivery = m_lastDelivery.constFind(host);
    if (lastDelivery == m_lastDelivery.cend())
        return m_giveUpMs;
    // A delivery at 10000 with a limit of 60000 leaves 25000 at clock 45000, and 0 from 70000 on.
    return std::max<qint64>(0, *lastDelivery + m_giveUpMs - m_clock.elapsed());
}
