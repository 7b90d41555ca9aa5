/*
 * Encodes images in memory through a QBuffer and makes plain one-colour PNGs for tests.
 */
#include "ImageBytes.h"

#include <QBuffer>
#include <QImage>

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

QByteArray hugePlainPng(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_Mono);
    // Both palette entries hold the colour, so the picture is plain whichever bit a pixel has.
    image.setColorTable({colour.rgb(), colour.rgb()});
    image.fill(0);
    return encodedImage(image);
}
