/*
 * Turns a pose into the textured quads of a boxy figure. Each body part is a box in model space;
 * its corners are turned about the part's pivot, then by the figure's yaw and the fixed view
 * pitch, and the faces that still point at the viewer are shaded and appended to the caller's
 * vector. The vector is neither cleared nor sorted by depth here, so a caller that reuses it must
 * empty it first. A separate check reads the skin's alpha to tell slim arms from wide ones.
 */
#include "ui/widgets/SkinFigure.h"

#include <QImage>

#include <cmath>
#include <numbers>

namespace {

// Compared with view-space normals, so the light stays put while the figure turns. Its length is
// close to 1, which keeps the shade between 0.55 and about 1.
constexpr SkinPoint light{-0.35, 0.55, 0.76}; // from the upper left and the front

// Holds the sine and cosine of one angle, so the 18 corners placed for each box reuse them.
struct Rotation {
    explicit Rotation(double degrees)
        : cos(std::cos(degrees * std::numbers::pi / 180))
        , sin(std::sin(degrees * std::numbers::pi / 180))
    {
    }
    double cos;
    double sin;
};

// One textured box of the figure.
struct Cuboid {
    SkinPoint centre;
    SkinPoint size; // width, height, depth
    QPoint texture; // origin of the box's texture layout
    SkinPoint pivot;
    double pitch = 0; // about x, around the pivot
    double yaw = 0;   // about y, around the pivot
    double growth = 0;
    bool overlay = false;
};

SkinPoint operator-(const SkinPoint &a, const SkinPoint &b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

SkinPoint cross(const SkinPoint &a, const SkinPoint &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

class FigureBuilder
{
public:
    FigureBuilder(const SkinPose &pose, std::vector<SkinQuad> &quads)
        : m_viewYaw(pose.yaw + SkinFigure::viewYawOffset)
        , m_viewPitch(SkinFigure::viewPitch)
        , m_quads(quads)
    {
    }

    void addCuboid(const Cuboid &box)
    {
        const double left = box.centre.x - box.size.x / 2 - box.growth;
        const double right = box.centre.x + box.size.x / 2 + box.growth;
        const double bottom = box.centre.y - box.size.y / 2 - box.growth;
        const double top = box.centre.y + box.size.y / 2 + box.growth;
        const double back = box.centre.z - box.size.z / 2 - box.growth;
        const double front = box.centre.z + box.size.z / 2 + box.growth;
        // Texel counts come from the size without growth: the hat is 9 units wide once grown, yet
        // still samples 8 texels across.
        const int w = int(box.size.x);
        const int h = int(box.size.y);
        const int d = int(box.size.z);
        const int u = box.texture.x();
        const int v = box.texture.y();
        const Rotation pitch(box.pitch);
        const Rotation yaw(box.yaw);
        // The corners run so that (P1 - P0) x (P2 - P0) points into the box. addFace relies on
        // this; with P1 and P2 swapped, the visible side would be dropped.
        const auto face = [&](SkinPoint p0, SkinPoint p1, SkinPoint p2, QRect texture) {
            addFace({place(p0, box.pivot, pitch, yaw), place(p1, box.pivot, pitch, yaw),
                     place(p2, box.pivot, pitch, yaw), texture, 1, box.overlay});
        };
        // Front, back, -x side, +x side, top, bottom: P0, P1, P2 and the texel rectangle.
        face({left, top, front}, {right, top, front}, {left, bottom, front},
             QRect(u + d, v + d, w, h));
        face({right, top, back}, {left, top, back}, {right, bottom, back},
             QRect(u + 2 * d + w, v + d, w, h));
        face({left, top, back}, {left, top, front}, {left, bottom, back}, QRect(u, v + d, d, h));
        face({right, top, front}, {right, top, back}, {right, bottom, front},
             QRect(u + d + w, v + d, d, h));
        face({left, top, back}, {right, top, back}, {left, top, front}, QRect(u + d, v, w, d));
        face({left, bottom, front}, {right, bottom, front}, {left, bottom, back},
             QRect(u + d + w, v, w, d));
    }

private:
    // Poses a model-space corner (part rotation about its pivot) and turns it into view space.
    SkinPoint place(const SkinPoint &corner, const SkinPoint &pivot, const Rotation &pitch,
                    const Rotation &yaw) const
    {
        // Pitch comes before yaw, so the head nods about its own sideways axis and then turns. A
        // positive pitch lowers the front: at 90 degrees (0, 0, 1) becomes (0, -1, 0).
        SkinPoint p = corner - pivot;
        p = {p.x, p.y * pitch.cos - p.z * pitch.sin, p.y * pitch.sin + p.z * pitch.cos};
        p = {p.x * yaw.cos + p.z * yaw.sin, p.y, p.z * yaw.cos - p.x * yaw.sin};
        p = {p.x + pivot.x, p.y + pivot.y, p.z + pivot.z};
        return toView(p, m_viewYaw, m_viewPitch);
    }

    static SkinPoint toView(const SkinPoint &p, const Rotation &yaw, const Rotation &pitch)
    {
        const double x = p.x * yaw.cos + p.z * yaw.sin;
        const double z = p.z * yaw.cos - p.x * yaw.sin;
        return {x, p.y * pitch.cos - z * pitch.sin, p.y * pitch.sin + z * pitch.cos};
    }

    void addFace(SkinQuad quad)
    {
        const SkinPoint n = cross(quad.p1 - quad.p0, quad.p2 - quad.p0);
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // The normal points inward, so a negative z means the face looks at the viewer. Testing
        // the length first avoids dividing by zero.
        if (length == 0 || -n.z / length <= 0)
            return; // degenerate or facing away
        const double lit = -(n.x * light.x + n.y * light.y + n.z * light.z) / length;
        quad.shade = 0.55 + 0.45 * std::max(0.0, lit);
        m_quads.push_back(quad);
    }

    Rotation m_viewYaw;
    Rotation m_viewPitch;
    std::vector<SkinQuad> &m_quads;
};

bool isTransparent(const QImage &skin, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(skin.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

void SkinFigure::buildQuads(const SkinPose &pose, bool slim, bool legacyLayout,
                            std::vector<SkinQuad> &quads)
{
    FigureBuilder figure(pose, quads);
    const double armWidth = slim ? 3 : 4;
    // Keeps the arm's inner side on the body's edge at 4: 6 - 4 / 2 and 5.5 - 3 / 2.
    const double armOffset = slim ? 5.5 : 6;
    const double bob = pose.bob;
    const bool overlays = !legacyLayout;

    const SkinPoint headPivot{0, 24 + bob, 0};
    const Cuboid head{{0, 28 + bob, 0}, {8, 8, 8}, {0, 0}, headPivot, pose.headPitch, pose.headYaw};
    figure.addCuboid(head);
    // Added outside addPart, so the legacy layout keeps its hat.
    Cuboid hat = head;
    hat.texture = {32, 0};
    hat.growth = 0.5;
    hat.overlay = true;
    figure.addCuboid(hat);

    const auto addPart = [&](const Cuboid &part, QPoint overlayTexture) {
        figure.addCuboid(part);
        if (!overlays)
            return;
        Cuboid layer = part;
        layer.texture = overlayTexture;
        layer.growth = 0.25;
        layer.overlay = true;
        figure.addCuboid(layer);
    };
    // Body, arms and legs, each followed by its overlay.
    addPart({{0, 18 + bob, 0}, {8, 12, 4}, {16, 16}, {}}, {16, 32});
    addPart({{-armOffset, 18 + bob, 0}, {armWidth, 12, 4}, {40, 16}, {-5, 22 + bob, 0}, pose.swing},
            {40, 32});
    addPart({{armOffset, 18 + bob, 0},
             {armWidth, 12, 4},
             legacyLayout ? QPoint(40, 16) : QPoint(32, 48),
             {5, 22 + bob, 0},
             -pose.swing},
            {48, 48});
    // The legs take no bob: centre 6 less half of 12 keeps the soles at 0 while the body moves.
    addPart({{-1.9, 6, 0}, {4, 12, 4}, {0, 16}, {}}, {0, 32});
    addPart({{1.9, 6, 0}, {4, 12, 4}, legacyLayout ? QPoint(0, 16) : QPoint(16, 48), {}}, {0, 48});
}

bool SkinFigure::hasSlimArms(const QImage &skin)
{
    if (skin.width() != 64 || skin.height() != 64)
        return false;
    // Columns a 3-wide arm leaves unused. The right arm's back face starts at 40 + 2 x 4 + width:
    // 52 to 55 when classic, 51 to 53 when slim, so 54 and 55 stay free. The second area is the
    // same strip on the left arm, the third the end of the right arm's bottom face.
    for (const QRect &area : {QRect(54, 20, 2, 12), QRect(46, 52, 2, 12), QRect(50, 16, 2, 4)}) {
        if (isTransparent(skin, area))
            return true;
    }
    return false;
}
