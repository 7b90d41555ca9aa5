/*
 * Draws each picture on a transparent pixmap, clips to the wanted shape, then paints the content.
 * Most functions paint in logical pixels on a canvas that already carries its ratio; roundAvatar
 * works in device pixels and sets the ratio last. A canvas that comes out null is returned as it
 * is, before a painter is opened on it.
 */
#include "ui/widgets/Faces.h"

#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/theme/PixmapCanvas.h"
#include "ui/widgets/paint/PaintBands.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>

QPixmap faceFromSkin(const QImage &skin, int size, double cornerRadius)
{
    QPixmap pixmap = transparentPixmap(size, 2.0);
    // Both source squares below, up to x 48 and y 16, lie inside a 64 x 32 skin.
    if (skin.width() < 64 || skin.height() < 32 || pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Smoothing would blur the few skin pixels into each other; at size 64 each one becomes a
    // block of 8 x 8 logical pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), cornerRadius, cornerRadius);
    const QRectF target(0, 0, size, size);
    // A large face has rows enough for the raster engine to hand its fills to the thread pool.
    paintInBands(painter, target, [&] {
        // Intersecting keeps a clip the painter already has, where replacing it would lose it.
        painter.setClipPath(clip, Qt::IntersectClip);
        painter.drawImage(target, skin, QRectF(8, 8, 8, 8));
        painter.drawImage(target, skin, QRectF(40, 8, 8, 8)); // hat layer
    });
    return pixmap;
}

QPixmap renderFaceAvatar(const QImage &skin, int size)
{
    return faceFromSkin(skin, size, 8);
}

QString avatarLetter(const QString &name)
{
    // Walks the name one grapheme at a time and returns the first that begins with a letter or
    // digit: "__max7" gives "M", "[7] Ann" gives "7".
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype start = 0;
    while (start < name.size()) {
        const qsizetype end = graphemes.toNextBoundary();
        if (end < 0)
            break;
        const QStringView grapheme = QStringView(name).mid(start, end - start);
        // Judged by its first full code point, so a letter outside the basic plane, stored as two
        // QChars, is recognised too.
        if (QChar::isLetterOrNumber(grapheme.toUcs4().value(0)))
            return grapheme.toString().toUpper();
        start = end;
    }
    return QString();
}

QPixmap roundAvatar(const QPixmap &source, const QString &name, int size, const QColor &fill,
                    double dpr)
{
    // Painted in device pixels; the ratio is set once the picture is done.
    const double extent = size * dpr;
    // A fraction is dropped: size 25 at ratio 1.5 gives an extent of 37.5 on 37 pixels, and the
    // circle runs slightly over the edge.
    const int pixels = int(extent);
    QPixmap pixmap(pixels, pixels);
    if (pixmap.isNull())
        return pixmap;
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addEllipse(QRectF(0, 0, extent, extent));
        painter.setClipPath(clip);
        const QRectF square(0, 0, extent, extent);
        if (!source.isNull()) {
            // The whole source is stretched to the square, so one that is not square is distorted.
            painter.drawPixmap(square, source, QRectF(source.rect()));
        } else {
            painter.fillRect(square, fill);
            QFont font = painter.font();
            // At size 40 and ratio 2 the extent is 80 and the letter 36 pixels. The floor of 1 is
            // there because a font takes no pixel size of 0.
            font.setPixelSize(std::max(1, int(0.46 * extent)));
            font.setWeight(QFont::Bold);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(square, Qt::AlignCenter, avatarLetter(name));
        }
    }
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

QPixmap makeIconTile(const QString &iconName, int size, double dpr)
{
    QPixmap pixmap = transparentPixmap(size, dpr);
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 22), 1));
    painter.setBrush(QColor(255, 255, 255, 10));
    const double radius = 0.24 * size;
    // Inset by half a pixel so that the line, 1 wide and centred on the path, stays wholly inside
    // the pixmap.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), radius, radius);
    // A tile of 40 gets an icon of 18 at offset 11 on both axes.
    const int iconSize = int(0.46 * size);
    const double offset = (size - iconSize) / 2.0;
    painter.drawPixmap(QPointF(offset, offset), iconPixmap(iconName, dimTextColor, iconSize, dpr));
    return pixmap;
}

QPixmap makeRoundedThumbnail(const QImage &image, int size, double cornerRadius, double dpr)
{
    QPixmap pixmap = transparentPixmap(size, dpr);
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, size, size);
    QPainterPath outline;
    outline.addRoundedRect(square, cornerRadius, cornerRadius);
    painter.setClipPath(outline);
    // Also shows through the transparent parts of an image, not just when there is none.
    painter.fillRect(square, QColor(0x22, 0x23, 0x29));
    if (!image.isNull())
        painter.drawImage(square, image);
    // With the clip still on, the outline's corners would lose the outer half of their width.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 22), 1));
    painter.drawPath(outline);
    return pixmap;
}
