/*
 * Turns bytes or files into images under a byte limit and a pixel limit. Memory and file input
 * both end in readWithin, which applies the limits and gives a null image for a refusal as well as
 * a failed decode. The background variant runs the same path on the pool and scales there.
 */
#include "services/PictureDecoding.h"

#include "core/BackgroundTask.h"
#include "core/FileTree.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {

QImage readWithin(QIODevice *device, const PictureLimits &limits, const QByteArray &format)
{
    if (device->size() > limits.maxBytes)
        return {};
    QImageReader reader(device, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    // The header alone gives the dimensions; a picture without them is not trusted either.
    const QSize size = reader.size();
    // Limits are inclusive: with maxSide 1024, 1024 x 1024 passes and 1025 x 1 does not.
    if (!size.isValid() || size.width() > limits.maxSide || size.height() > limits.maxSide)
        return {};
    return reader.read();
}

} // namespace

QImage decodePicture(const QByteArray &bytes, const PictureLimits &limits,
                     const QByteArray &format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return readWithin(&buffer, limits, format);
}

QImage readPictureFile(const QString &path, const PictureLimits &limits,
                       const QByteArray &format)
{
    // A pipe in place of the file would never end.
    if (!FileTree::isRegularFile(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readWithin(&file, limits, format);
}

void decodePictureInBackground(const QByteArray &bytes, const PictureLimits &limits,
                               QObject *context, std::function<void(const QImage &)> done,
                               const QByteArray &format, int fitSide)
{
    // The inputs are captured by value, as the caller's references may be gone when the pool runs.
    runOnPool<QImage>(
        context,
        [bytes, limits, format, fitSide] {
            const QImage picture = decodePicture(bytes, limits, format);
            if (picture.isNull() || fitSide <= 0)
                return picture;
            // With fitSide 32, 128 x 64 becomes 32 x 16; smaller pictures are enlarged.
            return picture.scaled(fitSide, fitSide, Qt::KeepAspectRatio,
                                  Qt::SmoothTransformation);
        },
        std::move(done));
}
