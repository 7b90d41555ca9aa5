#pragma once

#include "net/LinkMeter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QNetworkReply;

// Ends a transfer that moves too little for too long. Data that keeps coming, however little,
// never trips a transfer time-out, so a host that trickles (a broken proxy, a captive portal, an
// overloaded mirror) would hold a download for hours. Judging starts with the first byte of the
// body (waiting for the answer is the time-out's) and looks at the last window: when the
// transfer received some data in it but did not keep the pace by LinkMeter's rule (everything
// the launcher moved together under the floor, or the transfer under the floor and far under
// its share of the link), the reply is aborted, and verdict() tells it by tooSlowText(). So one
// file of many on a slow link is not cut for the share that the others took, while a trickle
// beside a stream, of its own task or another, ends within a window or two. A window in which
// the transfer received nothing is left to the time-out, which tells it as "timed out". While
// the reader holds the body back (a slow disk), nothing is judged, the transfer takes no part
// of the link once its buffer is full (a slice without data), and the window starts again
// when it reads on. The watch counts the reply's body and its time on the link into the
// LinkMeter.
//
// A child of the reply it watches, on the reply's thread.
class RateFloorWatch : public QObject
{
    Q_OBJECT

public:
    ~RateFloorWatch() override;

    // Watches reply from now on.
    static RateFloorWatch *watch(QNetworkReply *reply, int windowMs);
    // The watch's reason when it ended reply, else empty.
    static QString verdict(const QNetworkReply *reply);
    // "too slow (under 1 KiB/s for 30 s)"
    static QString tooSlowText(int windowMs);

    // The reader stopped taking the body, and takes it again.
    void hold();
    void resume();

private:
    // The link and the transfer at one tick, in body bytes.
    struct Sample {
        LinkMeter::Reading link;
        qint64 received = 0;
    };

    RateFloorWatch(QNetworkReply *reply, int windowMs);
    // Whether the transfer counts as one that takes its part of the link.
    void setOnLink(bool onLink);
    void onProgress(qint64 received);
    void restartWindow();
    void tick();

    QNetworkReply *m_reply;
    int m_windowMs;
    qint64 m_received = 0;      // of the current answer
    qint64 m_receivedInAll = 0; // of every answer, redirects too
    QList<Sample> m_samples;    // one per tick of the window, oldest first
    QTimer m_ticks;
    QTimer m_heldFilling; // while held: a slice without data ends its part of the link
    bool m_held = false;
    bool m_tripped = false;
    bool m_onLink = false;
};
