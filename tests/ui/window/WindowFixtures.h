#pragma once

#include <QString>

// Instances the window tests play with. A failure ends the test run, since nothing after it
// could mean anything.

// Creates an own Fabric 1.20.1 instance named name in the data folder and returns its id.
QString makeOwnInstance(const QString &name, const QString &loaderVersion = QString());

// Writes a previous launcher's folder at folder: its main instance, the Fabric 1.20.1 instance
// "Pack" (named "Old Pack", with a world) and the Forge instance "Forged". Returns the path of
// "Pack"'s old folder.
QString makeOldLauncherFolder(const QString &folder);
