#include "ui/theme/PngFile.h"

#include <QFile>
#include <QImageReader>

QImage readPngFile(const QString &path)
{
    // Opened here so a missing file is a quiet null image: the reader warns when it cannot.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
