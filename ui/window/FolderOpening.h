#pragma once

#include <QString>

// Creates the folder with its missing parents and opens it in the system file manager. Reports
// nothing when either step fails: the player sees whether a window opened. GUI thread.
void openFolder(const QString &path);
