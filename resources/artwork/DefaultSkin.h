#pragma once

#include <QImage>

// The built-in player skin: a 64 x 64 image in the classic layout (4-pixel arms, every overlay
// area transparent), shown until the player's own skin is known.
QImage defaultSkin();
