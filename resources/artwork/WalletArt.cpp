/*
 * Draws three independent pictures that share two helpers: transparentSquare() supplies the
 * cleared canvas and crescent() the moon shape. Each picture is painted back to front with the
 * outline pen off, so a later shape covers an earlier one and the order of the calls matters.
 */
#include "WalletArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

QImage transparentSquare(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill they would show around the shapes.
    image.fill(Qt::transparent);
    return image;
}

// A crescent inside a circle of the given centre and radius, its bite to the upper right.
QPainterPath crescent(QPointF centre, double radius)
{
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    QPainterPath bite;
    // Offset and size scale with the radius, so the moon keeps its proportions at any size. For
    // radius 46 the bite has radius 39.56 and sits 20.7 right and 17.48 up, reaching past the
    // disc's edge, which opens the crescent instead of leaving a hole.
    bite.addEllipse(centre + QPointF(radius * 0.45, -radius * 0.38), radius * 0.86, radius * 0.86);
    return disc.subtracted(bite);
}

} // namespace

QImage plusBadge()
{
    QImage image = transparentSquare(176);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QLinearGradient fill(QPointF(8, 8), QPointF(168, 168));
    fill.setColorAt(0, QColor(0x8f, 0x81, 0xf2));
    fill.setColorAt(1, QColor(0x4a, 0x3c, 0xb8));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(8, 8, 160, 160), 44, 44);
    painter.setBrush(QColor(0xf4, 0xf2, 0xff));
    painter.drawPath(crescent(QPointF(78, 92), 46));
    // The plus in a small disc at the upper right.
    painter.setBrush(QColor(0xfb, 0xbf, 0x24));
    painter.drawEllipse(QPointF(130, 48), 26, 26);
    painter.setBrush(QColor(0x2a, 0x20, 0x60));
    // Both bars are centred on the disc at (130, 48): 118 + 24 / 2 = 130 and 44 + 8 / 2 = 48. Move
    // all three together.
    painter.drawRoundedRect(QRectF(118, 44, 24, 8), 3, 3);
    painter.drawRoundedRect(QRectF(126, 36, 8, 24), 3, 3);
    return image;
}

QImage walletAvatar()
{
    QImage image = transparentSquare(128);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QRadialGradient night(QPointF(90, 30), 130);
    night.setColorAt(0, QColor(0x3a, 0x30, 0x80));
    night.setColorAt(1, QColor(0x14, 0x12, 0x24));
    painter.setBrush(night);
    painter.drawEllipse(QRectF(0, 0, 128, 128));
    painter.setBrush(QColor(0xd9, 0xd4, 0xfb));
    painter.drawPath(crescent(QPointF(60, 68), 36));
    painter.setBrush(QColor(0xec, 0xec, 0xf1));
    for (const QPointF &star : {QPointF(96, 82), QPointF(104, 56), QPointF(84, 104)})
        painter.drawEllipse(star, 3, 3);
    return image;
}

QImage walletCoin()
{
    QImage image = transparentSquare(128);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QLinearGradient rim(QPointF(0, 0), QPointF(128, 128));
    rim.setColorAt(0, QColor(0xff, 0xe0, 0x7a));
    rim.setColorAt(1, QColor(0xb8, 0x82, 0x10));
    painter.setBrush(rim);
    painter.drawEllipse(QRectF(6, 6, 116, 116));
    // This gradient runs the opposite way to the rim's, light at the lower right, so the 12-pixel
    // rim looks raised around the face.
    QLinearGradient face(QPointF(128, 128), QPointF(0, 0));
    face.setColorAt(0, QColor(0xfc, 0xd3, 0x4d));
    face.setColorAt(1, QColor(0xe0, 0xa0, 0x1e));
    painter.setBrush(face);
    painter.drawEllipse(QRectF(18, 18, 92, 92));
    painter.setBrush(QColor(0xff, 0xf6, 0xc8));
    painter.drawPath(crescent(QPointF(60, 66), 30));
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.drawEllipse(QRectF(30, 22, 34, 14));
    return image;
}
