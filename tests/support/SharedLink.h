#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class FakeHttpConnection;

// A bottleneck between the launcher and every FakeServer attached to it (shareLink): a slow
// line (a throttled mobile link, say) that all their connections divide, as a real one does.
// Bodies go out only as the link grants: a token bucket refilled every 20 ms by the time passed
// (so a late tick on a loaded machine loses nothing, and an idle link saves up at most a
// quarter second) and handed out in shares, round robin, to the connections that have body
// bytes pending; a share that one connection cannot use goes to the others. The shares are
// equal unless a server weighs its connections more (a host nearer the player, say). Status
// lines and headers pass free. Answers that write their own stream (FakeReply::stream, paced) do
// not pass through the link.
class SharedLink : public QObject
{
    Q_OBJECT

public:
    explicit SharedLink(qint64 bytesPerSecond, QObject *parent = nullptr);

    // The connection has body bytes waiting for the link; it gets weight shares for one of a
    // connection of weight 1.
    void enqueue(FakeHttpConnection *connection, int weight);
    // Body bytes sent through the link so far.
    qint64 sentBytes() const { return m_sent; }

private:
    struct Waiting {
        QPointer<FakeHttpConnection> connection;
        int weight = 1;
    };

    void tick();

    qint64 m_bytesPerSecond;
    QElapsedTimer m_clock;
    qint64 m_credited = 0; // bytes the link could have carried since m_clock started
    qint64 m_tokens = 0;
    qint64 m_sent = 0;
    QList<Waiting> m_waiting; // served in turn, from the front
    QTimer m_ticks;
};
