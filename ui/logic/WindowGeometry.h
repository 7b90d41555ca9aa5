#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the main window opens and how small it may become, on a screen whose available area
// (without task bars) is given in logical pixels. The window opens at its designed size and may
// not be made smaller than its designed minimum, unless the screen is smaller: then both shrink
// to what fits with the title bar and borders, so no part of the window starts off-screen.
struct WindowGeometry {
    QSize size; // of the content, without title bar and borders
    QSize minimum;
    QPoint framePosition; // the top-left corner of the title bar and borders, centring the window
};

// An empty area (no screen known) gives the designed sizes at the origin.
WindowGeometry windowGeometryFor(const QRect &available);

// The most the system adds around the content: borders on both sides, title bar and bottom
// border.
QSize windowDecorationAllowance();
