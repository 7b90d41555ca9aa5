#pragma once

#include <QString>

class HomeWindow;

// The timed screenshot of the main window asked for by --capture-home: after the capture delay
// the shown window is saved as a PNG and the event loop ends with 0, or 4 when the save failed.
// HALVORAN_CAPTURE_* variables choose the delay and a state preset applied shortly before.
// "FIRST_FRAME" is logged once the window's first frame is painted.
void armWindowCapture(HomeWindow &window, const QString &targetPath);
