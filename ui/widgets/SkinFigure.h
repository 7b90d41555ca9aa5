#pragma once

#include <QRect>

#include <vector>

class QImage;

// A point of the figure; one unit is one skin pixel. In model space x points to the figure's
// left, y up (soles at 0) and z toward the viewer; in view space z grows toward the viewer.
struct SkinPoint {
    double x = 0;
    double y = 0;
    double z = 0;
};

// How the figure stands in one frame. Angles in degrees.
struct SkinPose {
    double yaw = 0;       // the figure's turn about the vertical axis
    double headYaw = 0;   // head turned sideways toward the pointer
    double headPitch = 0; // head tilted up or down toward the pointer
    double bob = 0;       // breathing offset of the upper body, skin pixels
    double swing = 0;     // arm swing

    bool operator==(const SkinPose &) const = default;
};

// One visible face of a box, in view space: P0 is the corner of texel (0, 0), P1 the end of the
// first texture row and P2 the start of the last texture row.
struct SkinQuad {
    SkinPoint p0;
    SkinPoint p1;
    SkinPoint p2;
    QRect texture; // texel rectangle of the skin image
    double shade = 1;
    bool overlay = false; // overlay texels below half alpha are left out
};

// The player figure cut from a skin image: head, body, arms and legs with their overlay layers,
// posed, turned toward the viewer and lit.
namespace SkinFigure {

// The figure is turned this far from the pose's yaw and seen this far from above.
constexpr double viewYawOffset = -36;
constexpr double viewPitch = 14;

// Appends the faces that face the viewer, box by box (head first, each overlay after its part).
// legacyLayout is the old 64 x 32 skin: left limbs reuse the right limbs' texture and only the
// hat overlay exists. slim arms are 3 skin pixels wide instead of 4.
void buildQuads(const SkinPose &pose, bool slim, bool legacyLayout, std::vector<SkinQuad> &quads);

// A 64 x 64 skin has slim arms when one of the texture areas that only classic arms use is fully
// transparent. Old 64 x 32 skins are never slim.
bool hasSlimArms(const QImage &skin);

} // namespace SkinFigure
