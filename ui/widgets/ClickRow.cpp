#include "ui/widgets/ClickRow.h"

#include "ui/theme/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ClickRow::ClickRow(QWidget *parent)
    : QFrame(parent)
    , m_mouse(this, {.hoverMs = 170, .pressMs = 110})
{
    setCursor(Qt::PointingHandCursor);
}

ClickRow::~ClickRow() = default;

void ClickRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
        onClick();
    QFrame::mouseReleaseEvent(event);
}

void ClickRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 12, 12);
    const QColor hovered =
        mixColor(QColor(255, 255, 255, 6), QColor(255, 255, 255, 13), m_mouse.hover.value);
    painter.fillPath(path, mixColor(hovered, withAlpha(accentColor, 40), m_mouse.press.value));
    painter.strokePath(path, QPen(mixColor(QColor(255, 255, 255, 18),
                                           withAlpha(accentLightColor, 90), m_mouse.hover.value),
                                  1));
}
