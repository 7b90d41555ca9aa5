#include "ui/widgets/HoverRow.h"

#include "ui/theme/Palette.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolTip>

HoverRow::HoverRow(QWidget *parent)
    : QFrame(parent)
    , mouse(this, {.hoverMs = 130})
{
    setCursor(Qt::PointingHandCursor);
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

void HoverRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) {
        // The click may delete the row (an owner that deletes its pop-up at once).
        const QPointer<HoverRow> self(this);
        onClick();
        if (!self)
            return;
    }
    QFrame::mouseReleaseEvent(event);
}

void HoverRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 11, 11);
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
