#include "DefaultSkin.h"

#include <QColor>

#include <functional>

namespace {

enum class Face { Top, Bottom, Right, Front, Left, Back };

// Colour of one texel of a face: its column and row within the face and the face's size.
using FacePainter = std::function<QColor(Face face, int x, int y, int width, int height)>;

// Lays a box of width w, height h and depth d out from texture origin (u, v) in the skin's
// classic arrangement and paints every texel of its six faces.
void paintBox(QImage &skin, int u, int v, int w, int h, int d, const FacePainter &paint)
{
    const struct {
        Face face;
        int left, top, width, height;
    } faces[] = {
        {Face::Top, u + d, v, w, d},          {Face::Bottom, u + d + w, v, w, d},
        {Face::Right, u, v + d, d, h},        {Face::Front, u + d, v + d, w, h},
        {Face::Left, u + d + w, v + d, d, h}, {Face::Back, u + 2 * d + w, v + d, w, h},
    };
    for (const auto &area : faces) {
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x)
                skin.setPixelColor(area.left + x, area.top + y,
                                   paint(area.face, x, y, area.width, area.height));
        }
    }
}

// A small fixed grain so large areas do not look flat; the same on every build.
QColor grain(const QColor &colour, int x, int y)
{
    const int shift = int((unsigned(x * 73 + y * 151) * 2654435761u) >> 29) - 4; // -4 .. 3
    return QColor(qBound(0, colour.red() + shift * 2, 255),
                  qBound(0, colour.green() + shift * 2, 255),
                  qBound(0, colour.blue() + shift * 2, 255));
}

const QColor skinTone(0xc6, 0x95, 0x74);
const QColor skinShadow(0xa8, 0x7a, 0x5e);
const QColor hair(0x3a, 0x2b, 0x25);
const QColor hoodie(0x5b, 0x50, 0xc4);
const QColor hoodieTrim(0x9d, 0x92, 0xf2);
const QColor trousers(0x2c, 0x2f, 0x46);
const QColor shoes(0x23, 0x22, 0x2a);
const QColor soles(0x6f, 0x70, 0x7a);

QColor head(Face face, int x, int y, int, int)
{
    if (face == Face::Top || face == Face::Back)
        return grain(hair, x, y);
    if (face == Face::Bottom)
        return grain(skinShadow, x, y);
    if (face == Face::Front) {
        if (y == 0 || (y == 1 && (x == 0 || x == 7)))
            return grain(hair, x, y);
        if (y == 4 && (x == 1 || x == 6))
            return QColor(0xf2, 0xf2, 0xf6); // whites of the eyes
        if (y == 4 && (x == 2 || x == 5))
            return QColor(0x4b, 0x3f, 0xa8); // irises
        if (y == 3 && x >= 1 && x <= 6 && x != 3 && x != 4)
            return hair.lighter(115); // brows
        if (y == 5 && (x == 3 || x == 4))
            return skinShadow; // nose
        if (y == 6 && x >= 2 && x <= 5)
            return QColor(0x8a, 0x55, 0x48); // mouth
        return grain(skinTone, x, y);
    }
    // Sides: hair over the upper half and at the back edge, an ear in the middle.
    const bool backEdge = face == Face::Right ? x <= 1 : x >= 6;
    if (y <= 2 || (backEdge && y <= 5))
        return grain(hair, x, y);
    if (y == 4 && (x == 3 || x == 4))
        return skinShadow;
    return grain(skinTone, x, y);
}

QColor body(Face face, int x, int y, int width, int height)
{
    if (face == Face::Front && (x == width / 2 - 1 || x == width / 2) && y >= 1)
        return y % 3 == 0 ? hoodieTrim : hoodie.darker(120); // zip
    if (face == Face::Front && y == height - 1)
        return hoodieTrim;
    if (face == Face::Front && y == 0 && x >= 2 && x < width - 2)
        return hoodie.darker(140); // collar
    return grain(hoodie, x, y);
}

QColor arm(Face face, int x, int y, int, int height)
{
    if (face == Face::Top)
        return grain(hoodie, x, y);
    if (face == Face::Bottom)
        return grain(skinShadow, x, y);
    if (y < height - 4)
        return grain(hoodie, x, y);
    if (y == height - 4)
        return hoodieTrim; // cuff
    return grain(skinTone, x, y);
}

QColor leg(Face face, int x, int y, int, int height)
{
    if (face == Face::Top)
        return grain(trousers, x, y);
    if (face == Face::Bottom)
        return soles;
    if (y >= height - 2)
        return y == height - 1 ? soles : shoes;
    return grain(trousers, x, y);
}

} // namespace

QImage defaultSkin()
{
    QImage skin(64, 64, QImage::Format_ARGB32);
    skin.fill(Qt::transparent);
    paintBox(skin, 0, 0, 8, 8, 8, head);
    paintBox(skin, 16, 16, 8, 12, 4, body);
    paintBox(skin, 40, 16, 4, 12, 4, arm); // right arm
    paintBox(skin, 32, 48, 4, 12, 4, arm); // left arm
    paintBox(skin, 0, 16, 4, 12, 4, leg);  // right leg
    paintBox(skin, 16, 48, 4, 12, 4, leg); // left leg
    return skin;
}
