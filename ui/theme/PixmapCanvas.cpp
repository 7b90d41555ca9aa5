/*
 * Makes square blank canvases, filled at once because new pixels start out undefined; size 18 at
 * ratio 1.25 gives 22 pixels a side.
 */
#include "ui/theme/PixmapCanvas.h"

QPixmap transparentPixmap(double size, double dpr)
{
    const int pixels = int(size * dpr);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

QImage transparentImage(double size, double dpr)
{
    const int pixels = int(size * dpr);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    return image;
}
