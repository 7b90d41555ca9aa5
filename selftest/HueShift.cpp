/*
 * Converts a copy of the image to one QRgb per pixel, which lets each scan line be edited in
 * place, and turns the hue in HSV.
 */
#include "selftest/HueShift.h"

#include <QColor>

QImage hueShifted(const QImage &image, int degrees)
{
    QImage shifted = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shifted.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(shifted.scanLine(y));
        for (int x = 0; x < shifted.width(); ++x) {
            const QColor pixel = QColor::fromRgba(line[x]);
            const int hue = pixel.hsvHue();
            if (hue < 0)
                continue;
            // The remainder keeps the sign in C++, hence the second step: hue 30 turned by -90
            // gives -60, then 300, and 300 turned by 120 gives 420, then 60.
            const int turned = ((hue + degrees) % 360 + 360) % 360;
            line[x] = QColor::fromHsv(turned, pixel.hsvSaturation(), pixel.value(), pixel.alpha())
                          .rgba();
        }
    }
    return shifted;
}
