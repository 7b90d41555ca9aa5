#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Measures how long the event loop of the thread it lives on was held: a fine timer ticks, and
// every tick that comes late counts its lateness as a stall.
class StallMonitor : public QObject
{
    Q_OBJECT

public:
    StallMonitor();

    void start();
    void stop();
    // The longest stall since start(), in milliseconds.
    double longestStallMs() const { return m_longestNs / 1e6; }
    // When the longest stall ended, in milliseconds since start().
    double longestStallAtMs() const { return m_longestAtNs / 1e6; }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
    qint64 m_longestAtNs = 0;
};
