/*
 * Lays an opaque child, masked to leave out the four corners, over the middle of its owner and
 * paints it through the owner's function.
 */
#include "ui/widgets/paint/OpaqueInset.h"

#include <QPainter>

OpaqueInset::OpaqueInset(QWidget *owner, Paint paint)
    : QWidget(owner)
    , m_paint(std::move(paint))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    lower();
    hide();
}

void OpaqueInset::place(int margin, int cornerSize)
{
    const QRect area = parentWidget()->rect().adjusted(margin, margin, -margin, -margin);
    // With corners of 12, an area 24 wide or high is still hidden: the cut corners would leave no
    // full-length strip along that side.
    if (margin < 0 || area.width() <= 2 * cornerSize || area.height() <= 2 * cornerSize) {
        hide();
        return;
    }
    setGeometry(area);
    QRegion middle(rect());
    const QSize corner(cornerSize, cornerSize);
    for (const QPoint at : {QPoint(0, 0), QPoint(width() - cornerSize, 0),
                            QPoint(0, height() - cornerSize),
                            QPoint(width() - cornerSize, height() - cornerSize)})
        middle -= QRegion(QRect(at, corner));
    if (mask() != middle)
        setMask(middle);
    show();
}

void OpaqueInset::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // What is drawn here is opaque: copying it is the same as blending it, and cheaper.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The child sits at pos() inside its owner, so the owner's top-left corner lies at -pos() in
    // the child's coordinates.
    m_paint(painter, -pos(), rect());
}
