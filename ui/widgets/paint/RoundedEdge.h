#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

#include <vector>

class QPainterPath;

// The rounded outline of a card, clipped and stroked once per size: it keeps only the pixels the
// clip and the border touch (the corners and the edge rows and columns), so a frame painted
// without a clip gets its rounded corners and border in a pass over a few thousand pixels
// instead of every fill running against a path clip.
class RoundedEdge
{
public:
    // For a premultiplied image of this many device pixels at this ratio: clipped to the
    // rectangle (0.5, 0.5, width - 1, height - 1) in logical pixels, rounded by radius, with
    // that outline stroked by a 1-px pen of the colour.
    void prepare(QSize pixels, double deviceRatio, double radius, const QColor &border);

    // Cuts the corners of the finished image and draws the border over it. The image must have
    // the size and format prepare was given. Where the image is one opaque layer at the rim, the
    // result is that of painting under the clip; a translucent layer across the antialiased rim
    // pixels blends there a little differently.
    void apply(QImage &image) const;

private:
    // The device-pixel rectangles outside which every pixel is inside the clip and clear of the
    // border: the four sides' bands, or the whole image when the corners meet.
    static QList<QRect> edgeBands(QSize pixels, double deviceRatio, double radius);
    void collectEdge(const QRect &band, const QPainterPath &outline, const QColor &border);

    struct EdgePixel {
        qsizetype offset; // in pixels from the first one, row after row
        uint keep;        // share of the pixel inside the clip, 0 to 255
        QRgb border;      // premultiplied border colour over it
    };

    QSize m_pixels;
    double m_deviceRatio = 0;
    double m_radius = -1;
    QRgb m_borderColour = 0;
    std::vector<EdgePixel> m_edge;
};
