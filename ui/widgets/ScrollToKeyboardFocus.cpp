/*
 * Connects the application's focus changes to a per-area callback, with a dynamic property on the
 * area marking that it is already followed.
 */
#include "ui/widgets/ScrollToKeyboardFocus.h"

#include "ui/widgets/FocusKeys.h"

#include <QAbstractScrollArea>
#include <QApplication>

namespace {

const char *const followingProperty = "followsKeyboardFocus";

} // namespace

void followKeyboardFocus(QAbstractScrollArea *area, std::function<void(QWidget *)> show)
{
    if (area->property(followingProperty).toBool())
        return;
    area->setProperty(followingProperty, true);
    watchFocusKeys();
    // With the area as context object, the connection ends when the area is destroyed.
    QObject::connect(qApp, &QApplication::focusChanged, area,
                     [area, show = std::move(show)](QWidget *, QWidget *now) {
                         if (now && focusKeyUnderway() && area->viewport()->isAncestorOf(now))
                             show(now);
                     });
}
