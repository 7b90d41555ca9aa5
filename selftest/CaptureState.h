#pragma once

#include <QString>

class HomeWindow;

// Puts the home page into a chosen look just before a window capture: the Play button running
// or not with a subtitle, the skin of skinPng when given, and the skin view frozen at spin
// unless spin is -999 or below. GUI thread.
void applyCaptureState(HomeWindow &window, bool running, const QString &subtitle,
                       const QString &skinPng, double spin);
