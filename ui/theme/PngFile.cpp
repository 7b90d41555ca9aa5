#include "ui/theme/PngFile.h"

#include <QImageReader>

QImage readPngFile(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
