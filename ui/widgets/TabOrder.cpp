#include "ui/widgets/TabOrder.h"

#include <QWidget>

QWidget *lastFocusTakerIn(QWidget *container)
{
    // The chain runs round the whole window and back to the container.
    QWidget *last = nullptr;
    for (QWidget *widget = container->nextInFocusChain(); widget && widget != container;
         widget = widget->nextInFocusChain()) {
        if (widget->focusPolicy() != Qt::NoFocus && container->isAncestorOf(widget))
            last = widget;
    }
    return last;
}

void placeInTabOrderAfter(QWidget *after, const QList<QWidget *> &widgets)
{
    for (QWidget *widget : widgets) {
        QWidget::setTabOrder(after, widget);
        after = widget;
    }
}
