/*
 * Turns an image into a header plus raw pixels and reads such a file back. Both directions use the
 * same pixel format and the same checksum function, so a change to either, or to the header, must
 * reach both. The reader takes the size from its caller and compares the file with it, so a
 * damaged header cannot decide how much memory is allocated.
 */
#include "ui/theme/RasterCopy.h"

#include <QFile>

#include <zlib.h>

#include <cstring>

namespace {

constexpr char magic[4] = {'H', 'R', 'C', '1'};

// Written and read as raw memory: four 4-byte fields, 16 bytes without padding. A 24 x 24 icon
// makes a file of 16 + 2304 = 2320 bytes.
struct Header {
    char magic[4];
    quint32 width;
    quint32 height;
    quint32 crc;
};

quint32 crcOf(const uchar *bytes, qsizetype size)
{
    // The inner call with a null buffer returns zlib's starting value for the checksum.
    return quint32(crc32_z(crc32_z(0, nullptr, 0), bytes, size_t(size)));
}

} // namespace

namespace RasterCopy {

QByteArray encode(const QImage &image)
{
    if (image.isNull())
        return {};
    // Rows of 32-bit pixels carry no padding, so the pixels are one run of bytes.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qsizetype bodyBytes = pixels.sizeInBytes();
    Header header{};
    std::memcpy(header.magic, magic, sizeof magic);
    header.width = quint32(pixels.width());
    header.height = quint32(pixels.height());
    header.crc = crcOf(pixels.constBits(), bodyBytes);
    return QByteArray(reinterpret_cast<const char *>(&header), sizeof header)
           + QByteArray(reinterpret_cast<const char *>(pixels.constBits()), bodyBytes);
}

QImage read(const QString &path, QSize pixels)
{
    if (pixels.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    Header header;
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header)
        || std::memcmp(header.magic, magic, sizeof magic) != 0
        || header.width != quint32(pixels.width()) || header.height != quint32(pixels.height()))
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    const qsizetype bodyBytes = image.sizeInBytes();
    char beyond;
    // The order matters: the checksum means something only once the body has been read in full.
    // One more byte after it means the file is too long, and it is refused.
    if (file.read(reinterpret_cast<char *>(image.bits()), bodyBytes) != bodyBytes
        || file.read(&beyond, 1) != 0 || header.crc != crcOf(image.constBits(), bodyBytes))
        return {};
    return image;
}

} // namespace RasterCopy
