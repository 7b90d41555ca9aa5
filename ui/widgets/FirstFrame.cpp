/*
 * A watcher object, child of the widget, filters its events until the first paint, then queues the
 * action and deletes itself. A zero timer covers the widget that is still hidden.
 */
#include "ui/widgets/FirstFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class FirstFrameWatch : public QObject
{
public:
    FirstFrameWatch(QWidget *widget, std::function<void()> action)
        : QObject(widget)
        , m_widget(widget)
        , m_action(std::move(action))
    {
        widget->installEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (!m_widget->isVisible())
                fire();
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            fire();
        return false;
    }

private:
    void fire()
    {
        if (m_fired)
            return;
        // The timer and a paint can both get here before the deferred deletion; only the first may
        // move m_action away.
        m_fired = true;
        m_widget->removeEventFilter(this);
        // Queued, so the frame under way is finished and shown first.
        QTimer::singleShot(0, m_widget, std::move(m_action));
        // The action's timer hangs on the widget, not on this watch, so deleting the watch does
        // not cancel it.
        deleteLater();
    }

    QWidget *m_widget;
    std::function<void()> m_action;
    bool m_fired = false;
};

} // namespace

void afterFirstFrame(QWidget *widget, std::function<void()> action)
{
    new FirstFrameWatch(widget, std::move(action));
}
