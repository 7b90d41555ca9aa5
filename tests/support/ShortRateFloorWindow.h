#pragma once

#include "net/RateFloorWindow.h"

#include <QtGlobal>

// Shortens the launcher's rate floor window while it lives, so that a trickle ends within
// seconds; the players' window comes back with its end. (Header only: every user links the
// network library.)
class ShortRateFloorWindow
{
public:
    explicit ShortRateFloorWindow(int ms) { RateFloorWindow::set(ms); }
    ~ShortRateFloorWindow() { RateFloorWindow::reset(); }
    Q_DISABLE_COPY_MOVE(ShortRateFloorWindow)
};
