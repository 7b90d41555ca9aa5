/*
 * Caches one painted piece as an image in device resolution and repaints it only when its area or
 * the pixel ratio changes.
 */
#include "ui/widgets/paint/KeptPicture.h"

#include "ui/widgets/paint/PaintBands.h"

#include <QPainter>

void KeptPicture::draw(QPainter &painter, const QRectF &area,
                       const std::function<void(QPainter &)> &paint)
{
    const double deviceRatio = paintedDeviceRatio(painter);
    if (m_image.isNull() || m_area != area || m_image.devicePixelRatio() != deviceRatio) {
        const QRect pixels =
            QRectF(area.topLeft() * deviceRatio, area.size() * deviceRatio).toAlignedRect();
        m_area = area;
        // toAlignedRect rounds outwards to whole pixels, so the corner is converted back from
        // those: at ratio 1.5, a left edge of 10.3 becomes pixel 15 and is drawn at 10.0, where
        // drawImage needs no resampling.
        m_topLeft = QPointF(pixels.topLeft()) / deviceRatio;
        m_image = QImage(pixels.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(deviceRatio);
        m_image.fill(Qt::transparent);
        QPainter piece(&m_image);
        piece.setRenderHints(painter.renderHints());
        piece.translate(-m_topLeft);
        paint(piece);
    }
    painter.drawImage(m_topLeft, m_image);
}
