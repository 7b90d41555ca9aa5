#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QNetworkReply;

// Ends a transfer that moves too little for too long. Data that keeps coming, however little,
// never trips a transfer time-out, so a host that trickles (a broken proxy, a captive portal, an
// overloaded mirror) would hold a download for hours. Judging starts with the first byte of the
// body (waiting for the answer is the time-out's) and looks at the last window: when the
// transfers of the watch's line moved some data but less than the floor in it, the reply is
// aborted, and failureText() tells it by tooSlowText(). A window without any data is left to the
// time-out, which tells it as "timed out". While the reader holds the body back (a slow disk),
// nothing is judged, and the window starts again when it reads on.
//
// Transfers that share a line (the parallel requests of one batch to one host) are judged by
// what they moved together: a slow connection divides among them, and a single file of many
// must not fail for a share that the others took.
//
// A child of the reply it watches, on the reply's thread.
class RateFloorWatch : public QObject
{
    Q_OBJECT

public:
    // The least a transfer must move: this much per second on average over every window. A
    // connection of 20 KiB/s clears it twenty times over, however many requests share it.
    static constexpr int floorBytesPerSecond = 1024;
    // The window players get; tests shorten it.
    static constexpr int defaultWindowMs = 30000;
    // What the transfers judged together moved, in body bytes.
    struct Line {
        qint64 bytes = 0;
    };

    // Watches reply from now on; without a line the reply is judged alone.
    static RateFloorWatch *watch(QNetworkReply *reply, int windowMs,
                                 std::shared_ptr<Line> line = {});
    // The watch's reason when it ended reply, else empty.
    static QString verdict(const QNetworkReply *reply);
    // "too slow (under 1 KiB/s for 30 s)"
    static QString tooSlowText(int windowMs);
    // True for a failure told by tooSlowText: the host answered and then sent too little.
    static bool isTooSlowText(const QString &failure);

    // The reader stopped taking the body, and takes it again.
    void hold();
    void resume();

private:
    RateFloorWatch(QNetworkReply *reply, int windowMs, std::shared_ptr<Line> line);
    void onProgress(qint64 received);
    void restartWindow();
    void tick();

    QNetworkReply *m_reply;
    int m_windowMs;
    std::shared_ptr<Line> m_line;
    qint64 m_received = 0;
    QList<qint64> m_samples; // the line's bytes at each tick of the window, oldest first
    QTimer m_ticks;
    bool m_held = false;
    bool m_tripped = false;
};
