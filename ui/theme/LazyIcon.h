#pragma once

#include <QIcon>
#include <QPixmap>

#include <functional>

// An icon whose pixmap for a mode is made the first time that mode is drawn: most buttons are
// never hovered or disabled, and a window full of them starts sooner without those looks.
// make(mode) gives the mode's pixmap at its largest size; a smaller request gets it scaled down
// smoothly to fit, as an icon of added pixmaps does. Every state shows the Off pixmaps. GUI
// thread only.
QIcon lazyIcon(std::function<QPixmap(QIcon::Mode)> make);
