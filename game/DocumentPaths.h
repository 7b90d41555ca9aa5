#pragma once

#include <QString>

// Checks on names that downloaded documents give to files of the data folder. A name from outside
// is used only when it cannot lead out of its folder on any platform. Safe on any thread.

// True when name can stand as exactly one file or folder name on every platform: not empty, not
// "." or "..", and free of "/" and "\" (separators everywhere), ":" (drive letters and Windows
// streams) and control characters.
bool isSafeFileName(const QString &name);
