#include "ui/theme/MoonLogo.h"

#include "ui/theme/PngFile.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>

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
    // The logo, the rail and the tiles ask for the same few sizes again and again.
    const QString key = u"halvoran-moon:%1@%2x"_s.arg(size).arg(dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    const int factor = std::max(1, extent / artSize);
    const QImage scaled = moonArt().scaled(artSize * factor, artSize * factor, Qt::IgnoreAspectRatio,
                                           Qt::FastTransformation);
    pixmap = QPixmap(extent, extent);
    pixmap.fill(Qt::transparent);
    {
        // Device pixels: the drawing stays on the pixel grid at any ratio.
        QPainter painter(&pixmap);
        painter.drawImage((extent - scaled.width()) / 2, (extent - scaled.height()) / 2, scaled);
    }
    pixmap.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
