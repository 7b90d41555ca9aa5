#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The icon cache's copy of a drawn icon: its premultiplied pixels as they are in memory, after a
// short header with the size and a CRC-32 of the pixels. Reading one back is a copy, where a PNG
// of the same icon took a decoder's set-up and inflating, about a tenth of a millisecond an icon
// at start-up. The bytes are in this machine's order; the cache is never moved to another.
namespace RasterCopy {

// The file's bytes for an image; null for a null image.
QByteArray encode(const QImage &image);

// The image in the file at path, when it holds one of exactly pixels that reads back whole;
// otherwise a null image (missing, cut short, edited, another size or not a copy at all).
QImage read(const QString &path, QSize pixels);

} // namespace RasterCopy
