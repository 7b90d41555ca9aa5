#include "ui/widgets/paint/RoundedEdge.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Each channel of a premultiplied pixel times share / 255, rounded as the raster engine does.
quint32 scaled(quint32 pixel, uint share)
{
    quint32 redBlue = (pixel & 0xff00ff) * share;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 alphaGreen = ((pixel >> 8) & 0xff00ff) * share;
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
    outline.addRoundedRect(QRectF(0.5, 0.5, logical.width() - 1, logical.height() - 1), radius,
                           radius);
    m_edge.clear();
    // Only the bands along the sides can hold a pixel the clip or the border touches; two full
    // images of the card would cost more to allocate and scan than everything else in a frame.
    for (const QRect &band : edgeBands(pixels, deviceRatio, radius))
        collectEdge(band, outline, border);
}

QList<QRect> RoundedEdge::edgeBands(QSize pixels, double deviceRatio, double radius)
{
    // The corner's arc and the border's pen (half a pixel past the clip's side) with a pixel to
    // spare for antialiasing.
    const int reach = int(std::ceil((std::max(radius, 0.0) + 1.5) * deviceRatio)) + 1;
    const int width = pixels.width();
    const int height = pixels.height();
    if (2 * reach >= width || 2 * reach >= height)
        return {QRect(QPoint(0, 0), pixels)};
    const int middle = height - 2 * reach;
    return {QRect(0, 0, width, reach), QRect(0, height - reach, width, reach),
            QRect(0, reach, reach, middle), QRect(width - reach, reach, reach, middle)};
}

void RoundedEdge::collectEdge(const QRect &band, const QPainterPath &outline, const QColor &border)
{
    // The band's painters see the whole card shifted by whole device pixels, which rasterises
    // every pixel of the band as it would be in a picture of the whole card.
    const QTransform toBand(m_deviceRatio, 0, 0, m_deviceRatio, -band.x(), -band.y());
    QImage clip(band.size(), QImage::Format_ARGB32_Premultiplied);
    clip.fill(Qt::transparent);
    QImage stroke(band.size(), QImage::Format_ARGB32_Premultiplied);
    stroke.fill(Qt::transparent);
    {
        QPainter painter(&clip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(toBand);
        painter.setClipPath(outline);
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(m_pixels) / m_deviceRatio), Qt::white);
    }
    {
        QPainter painter(&stroke);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(toBand);
        painter.setPen(QPen(border, 1));
        painter.drawPath(outline);
    }
    for (int y = 0; y < band.height(); ++y) {
        const auto *clipLine = reinterpret_cast<const QRgb *>(clip.constScanLine(y));
        const auto *strokeLine = reinterpret_cast<const QRgb *>(stroke.constScanLine(y));
        const qsizetype rowStart = qsizetype(band.y() + y) * m_pixels.width() + band.x();
        for (int x = 0; x < band.width(); ++x) {
            const uint keep = qAlpha(clipLine[x]);
            if (keep != 255 || strokeLine[x] != 0)
                m_edge.push_back({rowStart + x, keep, strokeLine[x]});
        }
    }
}

void RoundedEdge::apply(QImage &image) const
{
    if (image.size() != m_pixels || image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    // A 32-bit image's rows follow each other without padding.
    auto *pixels = reinterpret_cast<quint32 *>(image.bits());
    for (const EdgePixel &edge : m_edge) {
        quint32 &pixel = pixels[edge.offset];
        pixel = edge.border + scaled(scaled(pixel, edge.keep), 255 - qAlpha(edge.border));
    }
}
