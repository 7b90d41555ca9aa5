#include "ui/widgets/FrameClock.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace {

// Half of the tick of Qt's animation timer (16 ms): a frame is called on the tick nearest its
// due time, at most this early.
constexpr qint64 earliness = 8;

} // namespace

FrameClock::FrameClock(QObject *parent)
    : QAbstractAnimation(parent)
{
    m_clock.start();
}

FrameClock::~FrameClock() = default;

FrameClock &FrameClock::shared()
{
    static QPointer<FrameClock> clock;
    if (!clock)
        clock = new FrameClock(QCoreApplication::instance());
    return *clock;
}

void FrameClock::subscribe(QObject *context, int periodMs, Frame onFrame)
{
    unsubscribe(context);
    m_subscribers.push_back({context, std::max(1, periodMs), std::move(onFrame), false, 0});
    connect(context, &QObject::destroyed, this, [this, context] { unsubscribe(context); });
}

void FrameClock::unsubscribe(const QObject *context)
{
    std::erase_if(m_subscribers, [context](const Subscriber &s) { return s.context == context; });
    runWhileNeeded();
}

std::vector<FrameClock::Subscriber>::iterator FrameClock::find(const QObject *context)
{
    return std::find_if(m_subscribers.begin(), m_subscribers.end(),
                        [context](const Subscriber &s) { return s.context == context; });
}

void FrameClock::setActive(const QObject *context, bool active)
{
    const auto subscriber = find(context);
    if (subscriber == m_subscribers.end() || subscriber->active == active)
        return;
    subscriber->active = active;
    subscriber->due = nowMs() + subscriber->period;
    runWhileNeeded();
}

bool FrameClock::isActive(const QObject *context) const
{
    return std::any_of(m_subscribers.begin(), m_subscribers.end(), [context](const Subscriber &s) {
        return s.context == context && s.active;
    });
}

void FrameClock::runWhileNeeded()
{
    const bool needed = std::any_of(m_subscribers.begin(), m_subscribers.end(),
                                    [](const Subscriber &s) { return s.active; });
    if (needed && state() != QAbstractAnimation::Running)
        start();
    else if (!needed && state() != QAbstractAnimation::Stopped)
        stop();
}

void FrameClock::updateCurrentTime(int)
{
    tickAt(nowMs());
}

void FrameClock::tickAt(qint64 nowMs)
{
    // A frame may start or stop subscriptions, so the due ones are picked first.
    std::vector<std::pair<QPointer<QObject>, Frame>> due;
    for (Subscriber &subscriber : m_subscribers) {
        if (!subscriber.active || nowMs < subscriber.due - earliness)
            continue;
        subscriber.due += subscriber.period;
        // A whole frame behind after a stall: the next one comes a period on, not in a burst.
        if (nowMs >= subscriber.due - earliness)
            subscriber.due = nowMs + subscriber.period;
        due.emplace_back(subscriber.context, subscriber.onFrame);
    }
    for (const auto &[context, onFrame] : due) {
        if (context && isActive(context))
            onFrame();
    }
}
