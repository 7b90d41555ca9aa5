/*
 * Derives the area's minimum width from its content and has the surrounding layout ask for it
 * again when the content's needs change.
 */
#include "ui/widgets/VerticalScrollArea.h"

#include <QEvent>
#include <QScrollBar>

VerticalScrollArea::VerticalScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    viewport()->installEventFilter(this);
}

VerticalScrollArea::~VerticalScrollArea() = default;

QSize VerticalScrollArea::minimumSizeHint() const
{
    const QSize own = QScrollArea::minimumSizeHint();
    if (!widget())
        return own;
    // The larger of the content's hint and its explicit minimum counts: a hint of 300 and a
    // minimum of 320 with no frame give 320.
    int width = widget()->minimumSizeHint().expandedTo(widget()->minimumSize()).width() + 2 * frameWidth();
    // The bar's width is reserved even while the bar is not showing, so its appearance does not
    // cut into the content.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += verticalScrollBar()->sizeHint().width();
    // The height stays the scroll area's own, since content that is too tall can scroll.
    return QSize(std::max(own.width(), width), own.height());
}

bool VerticalScrollArea::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry(); // the content's minimum width may have changed
    return QScrollArea::event(event);
}

bool VerticalScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The content asks its parent, the viewport, to lay out again when its minimum changes.
    if (watched == viewport() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
