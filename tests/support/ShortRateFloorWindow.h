#pragma once

#include "ShortenedSetting.h"
#include "net/RateFloorWindow.h"

// Shortens the launcher's rate floor window, so that a trickle ends within seconds.
using ShortRateFloorWindow = ShortenedSetting<&RateFloorWindow::ms, &RateFloorWindow::set>;
