/*
 * Works out where each face of a box-shaped body part lies in a skin texture and paints it in a
 * colour computed from part and face. One table of texture origins and box sizes feeds faceRect,
 * which unfolds a box into six rectangles. Both make and fillFace paint through those rectangles,
 * so they agree on where a face lies.
 */
#include "DiagnosticSkin.h"

using namespace DiagnosticSkin;

namespace {

struct Box {
    int u, v, width, height, depth;
};

Box box(Part part)
{
    switch (part) {
    case Head:
        return {0, 0, 8, 8, 8};
    case Hat:
        return {32, 0, 8, 8, 8};
    case Body:
        return {16, 16, 8, 12, 4};
    case Jacket:
        return {16, 32, 8, 12, 4};
    case RightArm:
        return {40, 16, 4, 12, 4};
    case LeftArm:
        return {32, 48, 4, 12, 4};
    case RightSleeve:
        return {40, 32, 4, 12, 4};
    case LeftSleeve:
        return {48, 48, 4, 12, 4};
    case RightLeg:
        return {0, 16, 4, 12, 4};
    case LeftLeg:
        return {16, 48, 4, 12, 4};
    case RightTrouser:
        return {0, 32, 4, 12, 4};
    case LeftTrouser:
        return {0, 48, 4, 12, 4};
    }
    return {};
}

} // namespace

QRect DiagnosticSkin::faceRect(Part part, Face face)
{
    // The four upright faces lie in a strip d rows below the top and bottom ones. RightArm is {40,
    // 16, 4, 12, 4}, so its front starts at (44, 20) and its back at (52, 20), both 4 x 12.
    const auto [u, v, w, h, d] = box(part);
    switch (face) {
    case Front:
        return QRect(u + d, v + d, w, h);
    case Back:
        return QRect(u + 2 * d + w, v + d, w, h);
    case RightSide:
        return QRect(u, v + d, d, h);
    case LeftSide:
        return QRect(u + d + w, v + d, d, h);
    case Top:
        return QRect(u + d, v, w, d);
    case Bottom:
        return QRect(u + d + w, v, w, d);
    }
    return {};
}

QRgb DiagnosticSkin::colour(Part part, Face face, int column)
{
    // Columns 0 to 7 give 30 to 226, so the head's front stays clear of the 230 used elsewhere;
    // red peaks at 30 + 11 * 18 = 228.
    const int blue = part == Head && face == Front ? 30 + column * 28 : 230;
    return qRgb(30 + part * 18, 30 + face * 40, blue);
}

void DiagnosticSkin::fillFace(QImage &skin, Part part, Face face, QRgb colour)
{
    const QRect rect = faceRect(part, face);
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <=.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            skin.setPixel(x, y, colour);
    }
}

QImage DiagnosticSkin::make(int height)
{
    QImage skin(64, height, QImage::Format_ARGB32);
    skin.fill(Qt::transparent);
    const bool legacy = height == 32;
    for (const Part part : {Head, Body, RightArm, LeftArm, RightLeg, LeftLeg}) {
        // Their boxes start at row 48, outside an image 32 rows high.
        if (legacy && (part == LeftArm || part == LeftLeg))
            continue;
        for (const Face face : {Front, Back, RightSide, LeftSide, Top, Bottom}) {
            const QRect rect = faceRect(part, face);
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x)
                    skin.setPixel(x, y, DiagnosticSkin::colour(part, face, x - rect.left()));
            }
        }
    }
    return skin;
}
