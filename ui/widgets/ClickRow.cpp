#include "ui/widgets/ClickRow.h"

#include "ui/theme/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ClickRow::ClickRow(QWidget *parent)
    : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
    setupAnimation(m_hover, this, 170, QEasingCurve::OutCubic);
    setupAnimation(m_press, this, 110, QEasingCurve::OutCubic);
}

ClickRow::~ClickRow() = default;

void ClickRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        animateTo(m_press, 1);
    QFrame::mousePressEvent(event);
}

void ClickRow::mouseReleaseEvent(QMouseEvent *event)
{
    animateTo(m_press, 0);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
        onClick();
    QFrame::mouseReleaseEvent(event);
}

void ClickRow::enterEvent(QEnterEvent *event)
{
    animateTo(m_hover, 1);
    QFrame::enterEvent(event);
}

void ClickRow::leaveEvent(QEvent *event)
{
    animateTo(m_hover, 0);
    animateTo(m_press, 0);
    QFrame::leaveEvent(event);
}

void ClickRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 12, 12);
    const QColor hovered = mixColor(QColor(255, 255, 255, 6), QColor(255, 255, 255, 13), m_hover.value);
    painter.fillPath(path, mixColor(hovered, withAlpha(accentColor, 40), m_press.value));
    painter.strokePath(path, QPen(mixColor(QColor(255, 255, 255, 18), withAlpha(accentLightColor, 90), m_hover.value), 1));
}
