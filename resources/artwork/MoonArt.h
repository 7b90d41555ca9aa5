#pragma once

#include <QImage>

// The launcher's moon logo as pixel art: an 18 x 18 crescent with craters in the middle of a
// transparent 24 x 24 canvas (a 3-pixel margin all round).
QImage moonArt();
