#pragma once

#include <QAbstractAnimation>
#include <QElapsedTimer>

#include <functional>
#include <vector>

// One clock for the window's frame animations. Qt drives it from the timer that drives its own
// animations, so the frames that fall due at about the same moment (the skin view's, the night
// sky's, a button's fade or sweep) are painted in one pass instead of one pass each. Every
// subscriber keeps its own period: it is called on the tick nearest each of its due times, so
// over time it runs at exactly its own rate. The clock runs only while a subscriber is active.
// GUI thread only.
class FrameClock : public QAbstractAnimation
{
public:
    using Frame = std::function<void()>;

    explicit FrameClock(QObject *parent = nullptr);
    ~FrameClock() override;

    // The application's clock, made on first use and deleted with the application.
    static FrameClock &shared();

    // onFrame is called every periodMs while the context is active; the subscription ends when
    // the context is destroyed.
    void subscribe(QObject *context, int periodMs, Frame onFrame);
    // Activating starts the context's frames, the first one period from now.
    void setActive(const QObject *context, bool active);
    bool isActive(const QObject *context) const;
    // True while any subscriber is active.
    bool isRunning() const { return state() == QAbstractAnimation::Running; }

    // One tick at nowMs of the clock's own time: calls the active subscribers that are due.
    void tickAt(qint64 nowMs);
    qint64 nowMs() const { return m_clock.elapsed(); }

    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int currentTime) override;

private:
    struct Subscriber {
        QObject *context;
        int period;
        Frame onFrame;
        bool active;
        qint64 due;
    };

    std::vector<Subscriber>::iterator find(const QObject *context);
    void unsubscribe(const QObject *context);
    void runWhileNeeded();

    std::vector<Subscriber> m_subscribers;
    QElapsedTimer m_clock;
};
