#include "ui/widgets/FocusInPlace.h"

#include <QWidget>

void setEnabledInPlace(QWidget *control, bool enabled)
{
    // The window's focus widget, active or not: Qt hands that on as well.
    if (!enabled && control->window()->focusWidget() == control) {
        if (QWidget *parent = control->parentWidget())
            parent->setFocus(Qt::OtherFocusReason);
        else
            control->clearFocus();
    }
    control->setEnabled(enabled);
}
