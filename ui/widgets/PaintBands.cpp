/*
 * Runs one paint callback once per horizontal band of the area, each clipped to at most 64 device
 * rows. The callback must therefore draw the same thing every time it is called.
 */
#include "ui/widgets/PaintBands.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace {

constexpr int bandRows = 64; // the engine splits from 96 rows

} // namespace

void paintInBands(QPainter &painter, const QRectF &area, const std::function<void()> &paint)
{
    const double ratio = painter.device()->devicePixelRatio();
    const int first = int(std::floor(area.top() * ratio));
    const int end = int(std::ceil(area.bottom() * ratio));
    for (int row = first; row < end; row += bandRows) {
        // At ratio 1.5 an area from 0 to 100 covers rows 0 to 150, in bands ending at 64, 128 and
        // 150.
        const double top = row / ratio;
        const double bottom = std::min(row + bandRows, end) / ratio;
        painter.save();
        painter.setClipRect(QRectF(area.left(), top, area.width(), bottom - top), Qt::IntersectClip);
        paint();
        painter.restore();
    }
}
