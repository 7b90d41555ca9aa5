#pragma once

#include <QImage>
#include <QString>

// Reads a PNG file or resource; a null image when it is missing or not a PNG.
// Qt's own loading asks every image-format plugin about the content before it tries its
// built-in PNG reader, which loads all of those plugins at start-up; this goes straight to
// the PNG reader.
QImage readPngFile(const QString &path);
