#pragma once

#include <QImage>

// A copy of image (as 32-bit ARGB) with every coloured pixel's hue turned by degrees; grey,
// black and white pixels have no hue and stay as they are, and alpha never changes. Gives the
// mock accounts skins of their own colours.
QImage hueShifted(const QImage &image, int degrees);
