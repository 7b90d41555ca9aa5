#include "ui/theme/PixmapCanvas.h"

QPixmap transparentPixmap(double size, double dpr)
{
    const int pixels = int(size * dpr);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}
