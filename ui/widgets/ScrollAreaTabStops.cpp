#include "ui/widgets/ScrollAreaTabStops.h"

#include "ui/widgets/FocusKeys.h"
#include "ui/widgets/ScrollToKeyboardFocus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Whether Tab can reach a control inside the widget; scroll areas count by what they hold.
bool holdsTabStop(const QWidget *widget)
{
    for (const QObject *child : widget->children()) {
        const auto *inside = qobject_cast<const QWidget *>(child);
        if (!inside || inside->isWindow() || inside->isHidden() || !inside->isEnabled())
            continue;
        if (!qobject_cast<const QScrollArea *>(inside) && (inside->focusPolicy() & Qt::TabFocus))
            return true;
        if (holdsTabStop(inside))
            return true;
    }
    return false;
}

// Whether the area has anything out of view for the keys to scroll to.
bool scrolls(const QScrollArea *area)
{
    return area->verticalScrollBar()->maximum() > 0 || area->horizontalScrollBar()->maximum() > 0;
}

void applyRule(QScrollArea *area)
{
    const bool empty = !area->widget() || !holdsTabStop(area->widget());
    area->setFocusPolicy(empty && scrolls(area) ? Qt::StrongFocus : Qt::ClickFocus);
}

// Makes every scroll area of the window a stop exactly when nothing inside it is one and it has
// something to scroll to. It runs
// before each key that can move the focus, as the areas' content changes.
void applyRuleIn(QWidget *window)
{
    for (QScrollArea *area : window->findChildren<QScrollArea *>())
        applyRule(area);
}

} // namespace

ScrollAreaTabStops::ScrollAreaTabStops(QObject *owner)
    : QObject(owner)
{
}

void ScrollAreaTabStops::install(QObject *owner)
{
    qApp->installEventFilter(new ScrollAreaTabStops(owner));
}

bool ScrollAreaTabStops::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Polish) {
        // Content usually comes after the polish: until a key asks, the area is taken to hold
        // controls.
        if (auto *area = qobject_cast<QScrollArea *>(watched)) {
            area->setFocusPolicy(Qt::ClickFocus);
            // With Qt's margins round the control, unless the area has a rule of its own.
            followKeyboardFocus(area, [area](QWidget *focus) { area->ensureWidgetVisible(focus); });
        }
        return false;
    }
    if (type != QEvent::KeyPress || !isFocusMoveKey(static_cast<QKeyEvent *>(event)->key()))
        return false;
    // Once per key: the focused widget gets it first, a window without focus gets it itself,
    // and a key nobody takes goes on to the parents.
    const auto *receiver = qobject_cast<QWidget *>(watched);
    if (receiver && (receiver->hasFocus() || (receiver->isWindow() && !receiver->focusWidget())))
        applyRuleIn(receiver->window());
    return false;
}
