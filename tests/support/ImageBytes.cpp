#include "ImageBytes.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

QByteArray encodedImage(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray plainPng(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return encodedImage(image);
}

QByteArray pngClaiming(int width, int height)
{
    QByteArray bytes = plainPng(QSize(8, 8), Qt::green);
    // After the 8-byte signature: the chunk length (4), "IHDR" (4), width (4), height (4), ...
    qToBigEndian<quint32>(quint32(width), bytes.data() + 16);
    qToBigEndian<quint32>(quint32(height), bytes.data() + 20);
    // The chunk's checksum covers "IHDR" and its 13 bytes of data.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(bytes.constData() + 12), 17);
    qToBigEndian<quint32>(quint32(crc), bytes.data() + 29);
    return bytes;
}
