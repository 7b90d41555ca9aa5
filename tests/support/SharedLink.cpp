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

void SharedLink::enqueue(FakeHttpConnection *connection)
{
    if (!m_waiting.contains(connection))
        m_waiting.append(connection);
}

void SharedLink::tick()
{
    const qint64 credit = m_bytesPerSecond * m_clock.elapsed() / 1000;
    m_tokens = std::min(m_tokens + credit - m_credited, m_bytesPerSecond * burstMs / 1000);
    m_credited = credit;
    // Equal shares of what is left, until it is spent or nobody wants more. The one served
    // first gets the odd byte, and the turn moves on each tick.
    while (m_tokens > 0 && !m_waiting.isEmpty()) {
        const qint64 share = std::max<qint64>(1, m_tokens / m_waiting.size());
        QList<QPointer<FakeHttpConnection>> stillWaiting;
        for (const QPointer<FakeHttpConnection> &connection : std::as_const(m_waiting)) {
            if (!connection)
                continue;
            if (m_tokens == 0) {
                stillWaiting.append(connection);
                continue;
            }
            // A connection whose socket is full takes nothing and asks again once it drains.
            const qint64 sent = connection->sendBody(std::min(share, m_tokens));
            m_tokens -= sent;
            m_sent += sent;
            if (sent > 0 && connection->pendingBody() > 0)
                stillWaiting.append(connection);
        }
        m_waiting = stillWaiting;
    }
    if (!m_waiting.isEmpty())
        m_waiting.append(m_waiting.takeFirst());
}
