#pragma once

#include <QImage>
#include <QMargins>
#include <QPixmap>
#include <QString>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The pictures, sign-in buttons and panels of the Halvoran account card and sheet. Each result is
// new and owned by the caller (widgets by their parent); the looks come from the window's style
// sheet through the object names. GUI thread only.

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

// A rounded, tinted panel (the card's coin panel, the sheet's note) styled through objectName:
// the mark at its own size on the left, aligned as asked, then whatever the caller adds to row.
struct NotePanel {
    QFrame *frame = nullptr;
    QHBoxLayout *row = nullptr;
};
NotePanel makeNotePanel(QWidget *parent, const QString &objectName, const QPixmap &mark,
                        Qt::Alignment markAlignment, const QMargins &margins, int spacing);
