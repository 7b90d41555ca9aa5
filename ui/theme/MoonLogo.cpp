#include "ui/theme/MoonLogo.h"

#include "ui/theme/PngFile.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int artSize = 18;

const QImage &moonArt()
{
    // The resource is a 24 x 24 canvas with a 3-pixel margin around the drawing.
    static const QImage art = readPngFile(u":/halvoran/moon-24.png"_s).copy(3, 3, artSize, artSize);
    return art;
}

} // namespace

QPixmap moonPixmap(int size, double dpr)
{
    const int extent = int(size * dpr);
    if (extent <= 0)
        return QPixmap();
    const int factor = std::max(1, extent / artSize);
    const QImage scaled = moonArt().scaled(artSize * factor, artSize * factor, Qt::IgnoreAspectRatio,
                                           Qt::FastTransformation);
    QPixmap pixmap(extent, extent);
    pixmap.fill(Qt::transparent);
    {
        // Device pixels: the drawing stays on the pixel grid at any ratio.
        QPainter painter(&pixmap);
        painter.drawImage((extent - scaled.width()) / 2, (extent - scaled.height()) / 2, scaled);
    }
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}
