#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The icon set rendered on request. The first request for a name and colour writes the filled
// SVG into the cache folder; the style sheets take 32-pixel PNG copies from beside it, and every
// size and ratio drawn keeps a raster copy there too (RasterCopy), so later starts read pixels
// instead of drawing. Every file name carries a short hash of its content, every write is
// atomic, and a file that does not hold what it should (cut short, edited, unreadable, the wrong
// size) is written again, so a stale or broken file never shows; an SVG file is checked when its
// icon is drawn, and one this run found right is read again only when its size or time changed.
// A drawn icon's files are written on a thread of their own. Shared by every launcher process of
// the user. GUI thread only.

// The cache folder: "halvoran-icons" in the user's cache location, created on first use.
QString iconCacheDir();

// The path of the icon's SVG file ("<name>-<aarrggbb>-<hash>.svg"), written first when it is
// missing or wrong. An unknown name gives a valid, empty icon.
QString iconSvgFile(const QString &name, const QColor &colour);

// The named icon as a size x size pixmap (logical pixels) at ratio dpr, read from its raster copy
// ("<name>-<aarrggbb>-<hash>-<size>@<dpr>x.raster") or drawn, and then copied there and its SVG
// file checked after the call. Drawn even when the cache folder cannot be written.
QPixmap iconPixmap(const QString &name, const QColor &colour, int size, double dpr);

// Returns once every icon file begun by iconPixmap is written, for a reader of the files.
void waitForIconFiles();

// The icon at ratio 2 for the Off state: Normal in the colour, Active and Selected in textColor,
// Disabled in dimTextColor; each read when first drawn.
QIcon makeIcon(const QString &name, const QColor &colour, int size);

// The path of the icon's 32 x 32 PNG copy ("<name>-<aarrggbb>-<hash>-32.png"), rendered first when
// it is missing or does not load.
QString iconPngPath(const QString &name, const QColor &colour);
