#include "ui/theme/IconCache.h"

#include "platform/Platform.h"
#include "ui/theme/IconSet.h"
#include "ui/theme/LazyIcon.h"
#include "ui/theme/Palette.h"
#include "ui/theme/PixmapCanvas.h"
#include "ui/theme/PngFile.h"
#include "ui/theme/RasterCopy.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPixmapCache>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

constexpr int pngSize = 32;

struct IconFile {
    QString stem; // "<name>-<aarrggbb>-<hash>"
    QByteArray svg;
};

QByteArray svgText(const QString &name, const QString &body, const QColor &colour)
{
    // Only "play" is a filled shape; every other icon is a round-capped line drawing.
    const bool filled = name == "play"_L1;
    const QString rgb = colour.name(QColor::HexRgb);
    const QString opacity = QString::number(colour.alphaF(), 'f', 3);
    return uR"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" )"
           uR"(fill="%1" stroke="%2" stroke-opacity="%3" fill-opacity="%3" stroke-width="%4" )"
           uR"(stroke-linecap="round" stroke-linejoin="round">%5</svg>)"_s
        .arg(filled ? rgb : u"none"_s, rgb, opacity, filled ? u"1.5"_s : u"1.75"_s, body)
        .toUtf8();
}

IconFile makeIconFile(const QString &name, const QColor &colour)
{
    const QString body = iconBody(name);
    IconFile file;
    file.svg = svgText(name, body, colour);
    const QByteArray hash = QCryptographicHash::hash(file.svg, QCryptographicHash::Sha256).toHex().left(8);
    // Names come from code, but only a known one becomes part of a path.
    const QString stem = body.isEmpty() ? u"unknown"_s : name;
    file.stem = u"%1-%2-%3"_s.arg(stem, colour.name(QColor::HexArgb).mid(1), QString::fromLatin1(hash));
    return file;
}

// The window asks for the same few icons again and again; their text and hash never change.
IconFile iconFile(const QString &name, const QColor &colour)
{
    // Keyed by the colour's full precision: the opacity written into the text comes from it.
    static QHash<QPair<QString, quint64>, IconFile> made;
    const QPair<QString, quint64> key(name, quint64(colour.rgba64()));
    auto it = made.constFind(key);
    if (it == made.cend())
        it = made.insert(key, makeIconFile(name, colour));
    return *it;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What each SVG file looked like when this run last found it right; one look at the stamp then
// tells whether it has to be read again. Shared with the writer thread.
QMutex checkedMutex;
QHash<QString, Platform::FileStamp> checkedSvgFiles;

QString ensureSvgFile(const IconFile &icon)
{
    const QString path = iconCacheDir() + u'/' + icon.stem + u".svg"_s;
    const Platform::FileStamp stamp = Platform::fileStamp(path);
    {
        const QMutexLocker locker(&checkedMutex);
        const auto found = checkedSvgFiles.constFind(path);
        if (stamp.exists && found != checkedSvgFiles.cend() && *found == stamp)
            return path;
    }
    if (readAll(path) != icon.svg)
        Platform::writeCacheFileAtomically(path, icon.svg);
    const Platform::FileStamp written = Platform::fileStamp(path);
    const QMutexLocker locker(&checkedMutex);
    checkedSvgFiles.insert(path, written);
    return path;
}

// The thread that stores drawn icons: a missing copy is shown from the drawing at once and its
// files are written behind the window, where the disk's wait holds no frame. One thread of its
// own, not the global pool, whose threads the raster engine borrows for large fills. Made after
// the checked files above, so it is gone, its writes done, before they are.
QThreadPool &iconWriter()
{
    struct OneThread : QThreadPool {
        OneThread() { setMaxThreadCount(1); }
    };
    static OneThread writer;
    return writer;
}

QPixmap renderSvg(const QByteArray &svg, int size, double dpr)
{
    QPixmap pixmap = transparentPixmap(size, dpr);
    QSvgRenderer renderer(svg);
    if (renderer.isValid() && !pixmap.isNull()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    return pixmap;
}

// The icon as a raster copy at path, of size x dpr pixels a side: read back when the file holds
// a whole copy of that size, else rendered and written again. Reading the copy costs a fraction
// of parsing and drawing the SVG, which every start would otherwise do for every icon. A whole
// copy was drawn from the text its name's hash stands for, so only a drawing looks at the SVG
// file.
QImage rasterCopy(const IconFile &icon, const QString &path, int size, double dpr)
{
    const int pixels = int(size * dpr);
    QImage image = RasterCopy::read(path, QSize(pixels, pixels));
    if (image.isNull()) {
        image = renderSvg(icon.svg, size, dpr).toImage();
        if (image.isNull())
            return image;
        iconWriter().start([icon, path, image] {
            ensureSvgFile(icon);
            Platform::writeCacheFileAtomically(path, RasterCopy::encode(image));
        });
    }
    image.setDevicePixelRatio(dpr);
    return image;
}

// The style sheets' PNG copy at path, read back or rendered and written again as rasterCopy
// does.
void ensurePngCopy(const IconFile &icon, const QString &path)
{
    const QImage image = readPngFile(path);
    if (!image.isNull() && image.size() == QSize(pngSize, pngSize))
        return;
    ensureSvgFile(icon);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    renderSvg(icon.svg, pngSize, 1.0).toImage().save(&buffer, "PNG");
    Platform::writeCacheFileAtomically(path, png);
}

} // namespace

QString iconCacheDir()
{
    static const QString dir = [] {
        const QString path = QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                             + u"/halvoran-icons"_s;
        QDir().mkpath(path);
        return path;
    }();
    return dir;
}

void waitForIconFiles()
{
    iconWriter().waitForDone();
}

QString iconSvgFile(const QString &name, const QColor &colour)
{
    return ensureSvgFile(iconFile(name, colour));
}

QPixmap iconPixmap(const QString &name, const QColor &colour, int size, double dpr)
{
    const IconFile icon = iconFile(name, colour);
    // The window asks for the same icons many times; the toolkit's pixmap cache keeps them, and
    // one kept needs no look at the files.
    const QString key = u"halvoran-icon:%1@%2x%3"_s.arg(icon.stem).arg(size).arg(dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Drawn from the text in memory when the raster copy is missing, so an unwritable cache
    // loses no icon.
    const QString rasterPath =
        u"%1/%2-%3@%4x.raster"_s.arg(iconCacheDir(), icon.stem).arg(size).arg(dpr);
    pixmap = QPixmap::fromImage(rasterCopy(icon, rasterPath, size, dpr));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon makeIcon(const QString &name, const QColor &colour, int size)
{
    return lazyIcon([name, colour, size](QIcon::Mode mode) {
        switch (mode) {
        case QIcon::Active:
        case QIcon::Selected:
            return iconPixmap(name, textColor, size, 2.0);
        case QIcon::Disabled:
            return iconPixmap(name, dimTextColor, size, 2.0);
        case QIcon::Normal:
            break;
        }
        return iconPixmap(name, colour, size, 2.0);
    });
}

QString iconPngPath(const QString &name, const QColor &colour)
{
    const IconFile icon = iconFile(name, colour);
    const QString path = iconCacheDir() + u'/' + icon.stem + u"-%1.png"_s.arg(pngSize);
    ensurePngCopy(icon, path);
    return path;
}
