#include "ui/widgets/HoverRow.h"

#include "ui/theme/Palette.h"
#include "ui/widgets/FocusKeys.h"
#include "ui/widgets/KeyboardFocusRing.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolTip>


namespace {

constexpr int cornerRadius = 11;

} // namespace

HoverRow::HoverRow(QWidget *parent)
    : QFrame(parent)
    , mouse(this, {.hoverMs = 130})
{
    setCursor(Qt::PointingHandCursor);
    // Not on a click: the mouse needs no focus to choose a row.
    setFocusPolicy(Qt::TabFocus);
    setProperty(KeyboardFocusRing::radiusProperty, cornerRadius);
}

HoverRow::~HoverRow() = default;

bool HoverRow::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && toolTipText) {
        const QString text = toolTipText();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text, this);
        return true;
    }
    return QFrame::event(event);
}

bool HoverRow::click()
{
    // The click may delete the row (an owner that deletes its pop-up at once).
    const QPointer<HoverRow> self(this);
    onClick();
    return !self;
}

void HoverRow::keyPressEvent(QKeyEvent *event)
{
    if (clickOnActivationKey(event, onClick))
        return;
    // The arrows go to the row before or after, as they do from a button; a list the row sits
    // in would otherwise take them to scroll.
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            focusNextPrevChild(false);
            return;
        case Qt::Key_Down:
        case Qt::Key_Right:
            focusNextPrevChild(true);
            return;
        default:
            break;
        }
    }
    QFrame::keyPressEvent(event);
}

void HoverRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) {
        if (click())
            return;
    }
    QFrame::mouseReleaseEvent(event);
}

void HoverRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), cornerRadius, cornerRadius);
    if (selected) {
        QLinearGradient tint(0, 0, width() - 1, 0);
        tint.setColorAt(0, withAlpha(accentColor, int(52 + 18 * mouse.hover.value)));
        tint.setColorAt(1, withAlpha(accentColor, 14));
        painter.fillPath(path, tint);
        painter.strokePath(path, QPen(withAlpha(accentLightColor, 70), 1));
        return;
    }
    painter.fillPath(path, QColor(255, 255, 255, int(13 * mouse.hover.value)));
}

