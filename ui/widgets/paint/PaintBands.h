#pragma once

#include <QRectF>

#include <functional>

class QPainter;

// Qt's raster engine hands every fill of more than about 96 spans (pieces of device rows) to
// the global thread pool. For the fills of an animation frame that handoff costs more than the
// work, and it competes with the downloads that share the pool. Painting such a fill in bands
// of a few rows keeps it on the calling thread with the same pixels.
//
// Calls paint once per band of area, with the painter clipped to that band. The bands follow
// the device's rows, so they neither overlap nor leave a gap at fractional pixel ratios. For a
// painter without a transform of its own.
void paintInBands(QPainter &painter, const QRectF &area, const std::function<void()> &paint);

// The pixel ratio of the device the painter paints on: a widget rendered into an image paints
// with the image's ratio, not the widget's.
double paintedDeviceRatio(const QPainter &painter);
