#include "ui/widgets/LayoutHelpers.h"

#include <QLayout>
#include <QWidget>

void clearLayout(QLayout *layout)
{
    if (!layout)
        return;
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->setParent(nullptr);
            // Hidden on purpose as well: a widget added to a shown layout in this same pass has
            // a show queued by Qt, which would open it as a window of its own until its deletion
            // (put off by a nested event loop). Hidden after leaving, so that focus inside it is
            // dropped as before rather than passed on to the next widget.
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout *child = item->layout())
            clearLayout(child);
        delete item;
    }
}
