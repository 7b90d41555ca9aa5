/*
 * Walks the window's focus chain to collect the focus takers inside a container, and relinks given
 * widgets into a chosen order.
 */
#include "ui/widgets/TabOrder.h"

#include <QWidget>

QList<QWidget *> focusTakersIn(QWidget *container)
{
    // The chain runs round the whole window and back to the container.
    QList<QWidget *> takers;
    for (QWidget *widget = container->nextInFocusChain(); widget && widget != container;
         widget = widget->nextInFocusChain()) {
        if (widget->focusPolicy() != Qt::NoFocus && container->isAncestorOf(widget))
            takers.append(widget);
    }
    return takers;
}

QWidget *lastFocusTakerIn(QWidget *container)
{
    const QList<QWidget *> takers = focusTakersIn(container);
    return takers.isEmpty() ? nullptr : takers.last();
}

void placeInTabOrderAfter(QWidget *after, const QList<QWidget *> &widgets)
{
    for (QWidget *widget : widgets) {
        // Each widget placed becomes the anchor of the next: with `after` A and widgets B and C
        // the calls are (A, B) and (B, C).
        QWidget::setTabOrder(after, widget);
        after = widget;
    }
}
