#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

// The widget's own paint on a transparent image, without window background or children, so
// pixels are exactly what its paintEvent drew.
inline QImage paintedAlone(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The same at a device pixel ratio: an image of the widget's size times ratio.
inline QImage paintedAt(QWidget &widget, double ratio)
{
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The pointer enters the widget at point, as the toolkit reports it.
inline void sendEnter(QWidget &widget, QPointF point = QPointF(10, 10))
{
    QEnterEvent event(point, point, widget.mapToGlobal(point));
    QApplication::sendEvent(&widget, &event);
}

// The largest difference of one channel between two pictures, alpha included; 256 when their
// sizes differ.
inline int largestDifference(const QImage &one, const QImage &two)
{
    if (one.size() != two.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = two.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    return largest;
}
