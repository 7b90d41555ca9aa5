/*
 * Rounds an image's corners and draws its border by changing only the pixels concerned. prepare()
 * paints the shape and the border once into scratch images and lists the affected pixels; apply()
 * then walks that list for each image of the prepared size.
 */
#include "ui/widgets/RoundedEdge.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Each channel of a premultiplied pixel times share / 255, rounded as the raster engine does.
quint32 scaled(quint32 pixel, uint share)
{
    // Two channels are multiplied at once, each with 16 bits of room, and 255 * 255 fits. The
    // shifts divide by 255 with rounding: 200 * 128 = 25600 becomes 100.
    quint32 redBlue = (pixel & 0xff00ff) * share;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 alphaGreen = ((pixel >> 8) & 0xff00ff) * share;
    // No shift back: the results already lie in the alpha and green bytes.
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

} // namespace

void RoundedEdge::prepare(QSize pixels, double deviceRatio, double radius, const QColor &border)
{
    if (pixels == m_pixels && deviceRatio == m_deviceRatio && radius == m_radius
        && border.rgba() == m_borderColour)
        return;
    m_pixels = pixels;
    m_deviceRatio = deviceRatio;
    m_radius = radius;
    m_borderColour = border.rgba();

    const QSizeF logical = QSizeF(pixels) / deviceRatio;
    QPainterPath outline;
    // The half-unit inset keeps the one-unit border inside the image.
    outline.addRoundedRect(QRectF(0.5, 0.5, logical.width() - 1, logical.height() - 1), radius,
                           radius);
    QImage clip(pixels, QImage::Format_ARGB32_Premultiplied);
    clip.setDevicePixelRatio(deviceRatio);
    clip.fill(Qt::transparent);
    QImage stroke = clip;
    {
        QPainter painter(&clip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(outline);
        painter.fillRect(QRectF(QPointF(0, 0), logical), Qt::white);
    }
    {
        QPainter painter(&stroke);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(border, 1));
        painter.drawPath(outline);
    }

    m_edge.clear();
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *clipLine = reinterpret_cast<const QRgb *>(clip.constScanLine(y));
        const auto *strokeLine = reinterpret_cast<const QRgb *>(stroke.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const uint keep = qAlpha(clipLine[x]);
            // Pixels fully inside and clear of the border would come out unchanged, so they are
            // not listed.
            if (keep != 255 || strokeLine[x] != 0)
                m_edge.push_back({qsizetype(y) * pixels.width() + x, keep, strokeLine[x]});
        }
    }
}

void RoundedEdge::apply(QImage &image) const
{
    // The stored offsets fit only the prepared size; any other image is left as it is.
    if (image.size() != m_pixels || image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    // A 32-bit image's rows follow each other without padding.
    auto *pixels = reinterpret_cast<quint32 *>(image.bits());
    for (const EdgePixel &edge : m_edge) {
        quint32 &pixel = pixels[edge.offset];
        // Cuts the pixel to the shape, then lays the border over it. A channel of 200 with keep
        // 128 becomes 100; a border of alpha 51 and channel 51 leaves 80 of that, giving 131.
        pixel = edge.border + scaled(scaled(pixel, edge.keep), 255 - qAlpha(edge.border));
    }
}
