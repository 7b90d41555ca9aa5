#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class QWidget;

// The widget gallery: pictures of every widget and state for a person to look at, written by
// tst_gallery into <build>/gallery/<name>.png.
//
// To add pictures, give a source file of this folder one table:
//     static const GalleryShelf shelf({
//         {u"toggle-on"_s, [] { return shotOfWidget(new ToggleSwitch); }},
//     });
// and list the file in SOURCES of tst_gallery.
struct GalleryEntry {
    QString name; // file name without ".png"
    std::function<QImage()> render;
};

class GalleryShelf
{
public:
    GalleryShelf(std::initializer_list<GalleryEntry> entries);

    // Every entry of every shelf, in the order of registration.
    static const std::vector<GalleryEntry> &all();
};

// The widget as it stands, drawn at ratio 2 on a transparent ground; nothing is shown, settled
// or taken over.
QImage renderedAtRatio(QWidget &widget);

// The widget (taken over and deleted) inside the main window's themed background with the
// given sheet (the home sheet when empty), at its size hint unless a size is given, at ratio 2.
// Animations started by building the widget (a checked button's fill, ...) are run to their end.
QImage shotOfWidget(QWidget *widget, QSize size = QSize(), const QString &styleSheet = QString());

// Where the mouse is when a picture is taken: over the widget, or holding the left button down.
enum class Pointer { Hovering, Pressing };

// As shotOfWidget, with the pointer at `where` (a fraction of the widget's size) and the hover
// and press animations it starts run to their end.
QImage shotOfPointedWidget(QWidget *widget, Pointer pointer, QPointF where = QPointF(0.5, 0.5),
                           QSize size = QSize());

// The top-level widget (not taken over) shown at size, its layouts settled, at ratio 2; a null
// image when it cannot be shown.
QImage shotOfShownWindow(QWidget &window, QSize size);

// Shows the top-level widget at size and brings the keyboard focus to target by Tab presses from
// where it is, as a player does; false when Tab never reaches target.
bool tabTo(QWidget &window, QSize size, QWidget *target);
// A mouse press on the window: the keyboard's focus ring goes away for the pictures after this.
void putFocusRingAway(QWidget &window);
// shotOfShownWindow after tabTo, then putFocusRingAway; a null image when Tab never reaches
// target.
QImage shotOfKeyboardFocus(QWidget &window, QSize size, QWidget *target);

// The pixmaps in rows of `columns` on the window colour, with a gap, at ratio 2.
QImage shotOfPixmaps(const QList<QPixmap> &pixmaps, int columns);
