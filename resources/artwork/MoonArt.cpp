/*
 * Builds the crescent from distance tests per pixel, without antialiasing, so a pixel is either
 * one of four flat colours or stays transparent. The tests use art coordinates; the margin is
 * added only on writing.
 */
#include "MoonArt.h"

#include <QColor>

#include <cmath>

namespace {

constexpr int canvas = 24;
constexpr int margin = 3;
constexpr int art = 18;

bool inside(double x, double y, double cx, double cy, double r)
{
    return std::hypot(x - cx, y - cy) <= r;
}

} // namespace

QImage moonArt()
{
    QImage image(canvas, canvas, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QColor rim(0x9d, 0x92, 0xf2);
    const QColor body(0xd9, 0xd4, 0xfb);
    const QColor light(0xf7, 0xf5, 0xff);
    const QColor crater(0xb4, 0xab, 0xf4);
    for (int y = 0; y < art; ++y) {
        for (int x = 0; x < art; ++x) {
            // Pixel centres against a full disc with a bite taken from its upper right.
            const double px = x + 0.5;
            const double py = y + 0.5;
            if (!inside(px, py, 9, 9, 8.4) || inside(px, py, 13.0, 5.2, 5.8))
                continue;
            QColor colour = body;
            // The rim is 1.2 pixels wide on both edges: 8.4 - 7.2 along the disc, 7.0 - 5.8 along
            // the bite.
            if (!inside(px, py, 9, 9, 7.2) || inside(px, py, 13.0, 5.2, 7.0))
                colour = rim;
            else if (inside(px, py, 5.0, 9.5, 2.2))
                colour = light;
            // Radius 0.8 catches a single pixel centre, 1.2 a plus of five.
            if (inside(px, py, 6.5, 13.5, 1.2) || inside(px, py, 3.5, 7.5, 0.8)
                || inside(px, py, 10.5, 14.5, 0.8))
                colour = crater;
            image.setPixelColor(margin + x, margin + y, colour);
        }
    }
    return image;
}
