#pragma once

#include <QString>

// Creates the folder with its missing parents and opens it in the system file manager, when it
// then is a folder (a file of that name would be run, not shown). Reports nothing when either
// step fails: the player sees whether a window opened. GUI thread.
void openFolder(const QString &path);

// Opens the root address of the maker's web site in the system's browser. GUI thread.
void openMakerWebSite();
