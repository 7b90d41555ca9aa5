#pragma once

#include <QImage>
#include <QRectF>

#include <functional>

class QPainter;

// A piece of a widget's picture that changes only with its place and size (a shadow, a glow, a
// ring whose strength alone pulses): painted once on the device's pixel grid and then drawn
// unscaled, at the painter's opacity, which gives the pixels of painting it every time but
// leaves the shape's rasterising and Qt's spreading of large fills over the thread pool to the
// first frame. GUI thread only.
class KeptPicture
{
public:
    // Draws the piece covering area, in the painter's logical coordinates. When area or the
    // device's pixel ratio changed since the last call, paint first draws it again, on a
    // painter with the same coordinates, clipped to area's device pixels. The painter's opacity
    // applies to the piece as a whole, so a piece of one fill or one stroke looks as painted
    // directly; of overlapping ones, like a group.
    void draw(QPainter &painter, const QRectF &area, const std::function<void(QPainter &)> &paint);

private:
    QRectF m_area;
    QPointF m_topLeft; // of m_image, on a device pixel
    QImage m_image;
};
