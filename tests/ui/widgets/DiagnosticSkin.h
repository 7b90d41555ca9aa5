#pragma once

#include <QImage>
#include <QRect>

// A skin for checking the figure's geometry: every face of every part has its own colour (red
// tells the part, green the face) and the head's front has a different blue in each column, so
// a face drawn in the wrong place, turned or mirrored shows in the pixels. Overlay parts start
// transparent.
namespace DiagnosticSkin {

enum Part {
    Head,
    Hat,
    Body,
    Jacket,
    RightArm,
    LeftArm,
    RightSleeve,
    LeftSleeve,
    RightLeg,
    LeftLeg,
    RightTrouser,
    LeftTrouser
};
// RightSide is the figure's right (-x), LeftSide its left (+x).
enum Face { Front, Back, RightSide, LeftSide, Top, Bottom };

// The face's texel rectangle in the 64 x 64 layout with 4-pixel arms.
QRect faceRect(Part part, Face face);
QRgb colour(Part part, Face face, int column = 0);

// 64 x 64, or the old 64 x 32 layout (head, hat, body, right arm and right leg only).
QImage make(int height = 64);
void fillFace(QImage &skin, Part part, Face face, QRgb colour);

} // namespace DiagnosticSkin
