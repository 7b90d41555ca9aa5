#include "ui/widgets/paint/PaintBands.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace {

// The engine splits a call from 96 spans on; an antialiased edge or a rounded clip makes up to
// five spans of a row.
constexpr int bandRows = 16;

} // namespace

void paintInBands(QPainter &painter, const QRectF &area, const std::function<void()> &paint)
{
    const double ratio = paintedDeviceRatio(painter);
    const int first = int(std::floor(area.top() * ratio));
    const int end = int(std::ceil(area.bottom() * ratio));
    for (int row = first; row < end; row += bandRows) {
        const double top = row / ratio;
        const double bottom = std::min(row + bandRows, end) / ratio;
        painter.save();
        painter.setClipRect(QRectF(area.left(), top, area.width(), bottom - top), Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

double paintedDeviceRatio(const QPainter &painter)
{
    return painter.paintEngine()->paintDevice()->devicePixelRatio();
}
