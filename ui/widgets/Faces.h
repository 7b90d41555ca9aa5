#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// Small pictures of players and things: faces cut from skins, round avatars, icon tiles and
// rounded thumbnails. Each returns a new pixmap and keeps no state. GUI thread only.

// The 8 x 8 face of a skin with its hat layer over it, scaled by pixel repetition into a
// size x size square at ratio 2 with rounded corners. Transparent for a skin under 64 x 32.
QPixmap faceFromSkin(const QImage &skin, int size, double cornerRadius);

// faceFromSkin with corner radius 8.
QPixmap renderFaceAvatar(const QImage &skin, int size);

// A circle of size logical pixels at ratio dpr: the source scaled in, or without one the fill
// colour with the first letter or digit of the name (a whole character, never half of one).
QPixmap roundAvatar(const QPixmap &source, const QString &name, int size, const QColor &fill,
                    double dpr);

// The first letter or digit of the name as a whole grapheme in upper case; empty when none.
QString avatarLetter(const QString &name);

// The named icon in the dim text colour on a faint rounded square.
QPixmap makeIconTile(const QString &iconName, int size, double dpr);

// The image stretched into a rounded square on a dark fill, with a faint outline.
QPixmap makeRoundedThumbnail(const QImage &image, int size, double cornerRadius, double dpr);
