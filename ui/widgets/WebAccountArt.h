#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

class QPushButton;
class QWidget;

// The pictures and sign-in buttons of the web-account card and sheet. Each result is new and
// owned by the caller (buttons by their parent). GUI thread only.

// "halvoranGoogle": white, with the four-colour Google mark at 18 px.
QPushButton *makeGoogleButton(const QString &text, QWidget *parent, int minimumHeight);

// "halvoranDiscordBtn": Discord-blue tint, with the Discord glyph at 16 px.
QPushButton *makeDiscordButton(const QString &text, QWidget *parent, int minimumHeight);

// The Google "G" mark, size logical pixels at ratio dpr.
QPixmap googleMarkPixmap(int size, double dpr);

// The product's avatar and coin pictures, size logical pixels at ratio dpr.
QPixmap halvoranAvatarPixmap(int size, double dpr);
QPixmap halvoranCoinPixmap(int size, double dpr);

// A 40 x 40 round avatar at ratio 2 with a light accent ring: the image cropped to cover the
// circle, or without one the letter in white on a violet gradient.
QPixmap makeWalletAvatar(const QImage &image, const QString &letter);
