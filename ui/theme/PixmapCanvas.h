#pragma once

#include <QImage>
#include <QPixmap>

// A transparent pixmap of size x dpr device pixels (each side cut to a whole number) with its
// ratio already set, so a painter on it draws in logical pixels.
QPixmap transparentPixmap(double size, double dpr);
// The same as a premultiplied image, for pixels read and written one by one.
QImage transparentImage(double size, double dpr);
