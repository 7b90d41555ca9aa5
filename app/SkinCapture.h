#pragma once

#include <QString>

// Renders the 3D skin view at eight yaws into "<prefix>-<yaw>.png" and reports
// "SKIN_CAPTURE OK" (exit code 0) or "SKIN_CAPTURE FAIL" (6). Needs no data folder.
int runSkinCapture(const QString &prefix, const QString &skinPath);
