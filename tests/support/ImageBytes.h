#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

class QImage;

// Pictures as a server hands them out, for tests that serve or store them.

// image encoded in format ("PNG", "JPEG").
QByteArray encodedImage(const QImage &image, const char *format = "PNG");
// A PNG of size filled with one opaque colour.
QByteArray plainPng(QSize size, const QColor &colour);
// A PNG of size in one colour at one bit a pixel: a picture of thousands of pixels a side in a
// small file, as players' pictures can be.
QByteArray hugePlainPng(QSize size, const QColor &colour);
