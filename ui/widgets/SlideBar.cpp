/*
 * Paints a faint track and a coloured segment placed by a number from 0 to 1. An endless animation
 * writes that number into m_sweep.value and requests a repaint, and paintEvent passes it to
 * paintBar. Showing the bar restarts the sweep, and hiding it stops the repaints.
 */
#include "ui/widgets/SlideBar.h"

#include "ui/theme/Palette.h"

#include <QPainter>
#include <QPainterPath>

SlideBar::SlideBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(8);
    QVariantAnimation &animation = m_sweep.animation;
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setDuration(sweepMs);
    animation.setEasingCurve(QEasingCurve::Linear);
    animation.setLoopCount(-1);
    connect(&animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_sweep.value = value.toDouble();
        update();
    });
}

SlideBar::~SlideBar() = default;

QRectF SlideBar::segmentRect(const QSizeF &size, double t)
{
    const double w = size.width();
    const double c = 0.34 * w;
    // On a bar 100 wide the segment is 34 wide and its left edge runs from -34 through 33 at t =
    // 0.5 to 100, so the jump back to the start happens out of sight.
    return QRectF((w + c) * t - c, 0, c, size.height());
}

void SlideBar::paintBar(QPainter &painter, const QSizeF &size, double t)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF whole(QPointF(0, 0), size);
    painter.setBrush(QColor(255, 255, 255, 16));
    painter.drawRoundedRect(whole, 4, 4);
    // Cuts off the part of the segment that lies beyond the bar's ends.
    painter.setClipRect(whole);

    const QRectF segment = segmentRect(size, t);
    QLinearGradient fill(segment.topLeft(), segment.topRight());
    fill.setColorAt(0, accentColor);
    fill.setColorAt(1, accentLightColor);
    painter.setBrush(fill);
    painter.drawRoundedRect(segment, 4, 4);
    painter.restore();
}

void SlideBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBar(painter, size(), m_sweep.value);
}

void SlideBar::showEvent(QShowEvent *event)
{
    m_sweep.animation.stop();
    m_sweep.animation.start();
    QWidget::showEvent(event);
}

void SlideBar::hideEvent(QHideEvent *event)
{
    m_sweep.animation.stop();
    QWidget::hideEvent(event);
}
