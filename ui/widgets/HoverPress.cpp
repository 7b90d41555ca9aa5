#include "ui/widgets/HoverPress.h"

#include <QMouseEvent>
#include <QWidget>

HoverPress::HoverPress(QWidget *widget, const Options &options)
    : m_widget(widget)
    , m_options(options)
{
    setupAnimation(hover, widget, options.hoverMs, QEasingCurve::OutCubic);
    if (options.pressMs > 0)
        setupAnimation(press, widget, options.pressMs, QEasingCurve::OutCubic);
    widget->installEventFilter(this);
}

HoverPress::~HoverPress() = default;

bool HoverPress::eventFilter(QObject *watched, QEvent *event)
{
    const bool followsPress = m_options.pressMs > 0;
    switch (event->type()) {
    // A disabled widget gets Enter and Leave all the same; it must not look pressable.
    case QEvent::Enter:
        if (m_widget->isEnabled())
            animateTo(hover, 1);
        break;
    case QEvent::EnabledChange:
        animateTo(hover, m_widget->isEnabled() && m_widget->underMouse() ? 1 : 0);
        break;
    case QEvent::Leave:
        animateTo(hover, 0);
        if (followsPress)
            animateTo(press, 0);
        break;
    // A disabled widget gets no mouse handlers, so it shows no press either. The second press
    // of a double click is a press too.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (followsPress && m_widget->isEnabled()
            && (static_cast<QMouseEvent *>(event)->button() & m_options.pressButtons))
            animateTo(press, 1);
        break;
    case QEvent::MouseButtonRelease:
        if (followsPress && m_widget->isEnabled())
            animateTo(press, 0);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
