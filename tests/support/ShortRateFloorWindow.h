#pragma once

#include "net/RateFloorWindow.h"

#include <QtGlobal>

// Shortens the launcher's rate floor window while it lives, so that a trickle ends within
// seconds; the window it replaced comes back with its end, so one may stand inside another.
// (Header only: every user links the network library.)
class ShortRateFloorWindow
{
public:
    explicit ShortRateFloorWindow(int ms)
        : m_replaced(RateFloorWindow::ms())
    {
        RateFloorWindow::set(ms);
    }
    ~ShortRateFloorWindow() { RateFloorWindow::set(m_replaced); }
    Q_DISABLE_COPY_MOVE(ShortRateFloorWindow)

private:
    int m_replaced;
};
