/*
 * Publishes given bytes below "/textures/" and draws two-coloured images for tests to publish.
 */
#include "FakeSkins.h"

#include "FakeServer.h"
#include "ImageBytes.h"

#include <QImage>

using namespace Qt::StringLiterals;

namespace {

QByteArray encoded(QSize size, const char *format)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(0xff3a7bd5);
    // Marks one pixel per column on a diagonal that wraps at the bottom: in a 64x32 image, column
    // 40 is marked in row 8. qMax() avoids a modulo by zero.
    for (int x = 0; x < size.width(); ++x)
        image.setPixel(x, x % qMax(size.height(), 1), 0xffe8c07d);
    return encodedImage(image, format);
}

} // namespace

FakeSkins::FakeSkins(FakeServer &server)
    : m_server(server)
{
}

QUrl FakeSkins::add(const QString &name, const QByteArray &bytes)
{
    const QString path = u"/textures/"_s + name;
    m_server.serve(path, FakeReply::ok(bytes, "image/png"));
    return m_server.url(path);
}

QByteArray FakeSkins::png(QSize size)
{
    return encoded(size, "PNG");
}

QByteArray FakeSkins::jpeg(QSize size)
{
    return encoded(size, "JPEG");
}
