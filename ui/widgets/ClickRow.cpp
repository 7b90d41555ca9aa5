/*
 * Paints a rounded row and calls onClick for a left release inside it or for an activation key.
 * The hover and press amounts come from m_mouse, and paintEvent only turns their current values
 * into colours.
 */
#include "ui/widgets/ClickRow.h"

#include "ui/theme/Palette.h"
#include "ui/widgets/FocusKeys.h"
#include "ui/widgets/KeyboardFocusRing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int cornerRadius = 12;

} // namespace

ClickRow::ClickRow(QWidget *parent)
    : QFrame(parent)
    , m_mouse(this, {.hoverMs = 170, .pressMs = 110})
{
    setCursor(Qt::PointingHandCursor);
    // Not on a click: the mouse needs no focus to use the row.
    setFocusPolicy(Qt::TabFocus);
    setProperty(KeyboardFocusRing::radiusProperty, cornerRadius);
}

ClickRow::~ClickRow() = default;

void ClickRow::keyPressEvent(QKeyEvent *event)
{
    if (!clickOnActivationKey(event, onClick))
        QFrame::keyPressEvent(event);
}

void ClickRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the row before releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
        onClick();
    // This runs after onClick, so a callback that removes the row must use deleteLater() instead
    // of delete.
    QFrame::mouseReleaseEvent(event);
}

void ClickRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Half a pixel of inset puts the 1 px outline on whole pixels: at width 100 the path runs from
    // 0.5 to 99.5 and the stroke covers 0 to 100.
    path.addRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), cornerRadius, cornerRadius);
    const QColor hovered =
        mixColor(QColor(255, 255, 255, 6), QColor(255, 255, 255, 13), m_mouse.hover.value);
    painter.fillPath(path, mixColor(hovered, withAlpha(accentColor, 40), m_mouse.press.value));
    painter.strokePath(path, QPen(mixColor(QColor(255, 255, 255, 18),
                                           withAlpha(accentLightColor, 90), m_mouse.hover.value),
                                  1));
}
