#include "ui/widgets/ScrollWheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The nearest scroll area the widget sits in, below its window; null when there is none.
QAbstractScrollArea *enclosingScrollArea(const QWidget *widget)
{
    for (QWidget *above = widget->parentWidget(); above && !above->isWindow();
         above = above->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(above))
            return area;
    }
    return nullptr;
}

} // namespace

ScrollWheelGuard::ScrollWheelGuard(QObject *owner)
    : QObject(owner)
{
}

void ScrollWheelGuard::install(QObject *owner)
{
    qApp->installEventFilter(new ScrollWheelGuard(owner));
}

bool ScrollWheelGuard::isGuarded(const QWidget *widget)
{
    if (!widget || qobject_cast<const QScrollBar *>(widget))
        return false;
    return qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget);
}

bool ScrollWheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::Polish)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!isGuarded(widget))
        return false;
    if (type == QEvent::Polish) {
        // The toolkit hands the focus to a wheel-focus control before the wheel event arrives,
        // so such a control would always count as focused.
        if (widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (widget->hasFocus())
        return false;
    QAbstractScrollArea *area = enclosingScrollArea(widget);
    if (!area)
        return false;
    const auto *wheel = static_cast<QWheelEvent *>(event);
    QWidget *viewport = area->viewport();
    QWheelEvent forwarded(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                          wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                          wheel->modifiers(), wheel->phase(), wheel->inverted(),
                          Qt::MouseEventNotSynthesized, wheel->pointingDevice());
    QCoreApplication::sendEvent(viewport, &forwarded);
    // Taken: the control and its parents see no more of it.
    event->accept();
    return true;
}
