#include "SharedLink.h"

#include "FakeHttpConnection.h"

#include <algorithm>

namespace {

constexpr int tickMs = 20;
// What an idle link may save up for the next connection: a line carries no more than its
// speed for long, but a quarter second covers a late tick.
constexpr int burstMs = 250;

} // namespace

SharedLink::SharedLink(qint64 bytesPerSecond, QObject *parent)
    : QObject(parent)
    , m_bytesPerSecond(bytesPerSecond)
    , m_ticks(this)
{
    m_clock.start();
    m_ticks.setInterval(tickMs);
    connect(&m_ticks, &QTimer::timeout, this, &SharedLink::tick);
    m_ticks.start();
}

void SharedLink::enqueue(FakeHttpConnection *connection, int weight)
{
    const bool waits = std::any_of(m_waiting.cbegin(), m_waiting.cend(), [&](const Waiting &each) {
        return each.connection == connection;
    });
    if (!waits)
        m_waiting.append({connection, weight});
}

void SharedLink::tick()
{
    const qint64 credit = m_bytesPerSecond * m_clock.elapsed() / 1000;
    m_tokens = std::min(m_tokens + credit - m_credited, m_bytesPerSecond * burstMs / 1000);
    m_credited = credit;
    // Shares of what is left by weight, until it is spent or nobody wants more. The one
    // served first gets the odd byte, and the turn moves on each tick.
    while (m_tokens > 0 && !m_waiting.isEmpty()) {
        qint64 weights = 0;
        for (const Waiting &waiting : std::as_const(m_waiting))
            weights += waiting.weight;
        const qint64 share = std::max<qint64>(1, m_tokens / weights);
        QList<Waiting> stillWaiting;
        for (const Waiting &waiting : std::as_const(m_waiting)) {
            if (!waiting.connection)
                continue;
            if (m_tokens == 0) {
                stillWaiting.append(waiting);
                continue;
            }
            // A connection whose socket is full takes nothing and asks again once it drains.
            const qint64 sent =
                waiting.connection->sendBody(std::min(share * waiting.weight, m_tokens));
            m_tokens -= sent;
            m_sent += sent;
            if (sent > 0 && waiting.connection->pendingBody() > 0)
                stillWaiting.append(waiting);
        }
        m_waiting = stillWaiting;
    }
    if (!m_waiting.isEmpty())
        m_waiting.append(m_waiting.takeFirst());
}
