#pragma once

#include <QPixmap>

// The launcher's moon logo as crisp pixel art: the 18 x 18 drawing scaled by a whole factor
// (nearest pixel) and centred in a transparent square of size logical pixels at ratio dpr.
// Below 18 device pixels it is drawn unscaled and cut at the edges. GUI thread only.
QPixmap moonPixmap(int size, double dpr);
