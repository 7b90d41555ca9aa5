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
// A small real PNG whose header claims width x height pixels: a reader that trusts the header
// and decodes it would find the data far too short.
QByteArray pngClaiming(int width, int height);
