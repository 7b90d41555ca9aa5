#pragma once

#include <QPixmap>

class QAbstractButton;
class QWidget;

// The rail's strip cut from a grab of window, beside the tooltip of the hovered rail button
// drawn where the toolkit would show it, on a dark canvas: a tooltip is a separate window that
// no grab contains. Without a hovered button only the strip shows. GUI thread.
QPixmap railTooltipCloseUp(QWidget &window, const QAbstractButton *hovered);
