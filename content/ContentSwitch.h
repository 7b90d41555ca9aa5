#pragma once

#include <QString>

// Switches the content file at path on (on: removes its ".disabled" suffix) or off (appends it)
// by renaming it in place; never over another file and never a folder, which a scan would stop
// listing once it is off. On failure returns false, leaves the file as it was and, when given,
// fills error with a short reason for the player. Any thread.
bool switchContentFile(const QString &path, bool on, QString *error = nullptr);
