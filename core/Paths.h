#pragma once

#include <QString>
#include <QStringList>

// Where the launcher's files live. Every store and service asks here for a path instead of
// building one. The data folder is set once at start-up, before any other thread exists;
// afterwards any thread may read paths.
namespace Paths {

// Sets the data folder: the absolute, cleaned form of path, or "HalvoranLauncher" under
// appDataBase() when path is empty. Creates the folder; false when it is no folder afterwards
// (a file of that name, or no right to create it), and nothing may be stored then.
bool setDataDir(const QString &path);

// Base of the default data folder: APPDATA when set, else the generic user data location.
QString appDataBase();

QString dataDir();
QString dataFile(const QString &name);

// The main instance's folder; created on request like every folder getter below.
QString defaultGameDir();
// An instance's game folder, cleaned and created: defaultGameDir() when path is empty or names
// that folder another way.
QString gameDirFor(const QString &path);

QString librariesDir();
QString assetsDir();
QString versionsDir();
QString runtimeDir();
QString nativesDir();
QString logsDir();

// The folders the game's downloads go to: the libraries, assets, versions and runtime folders,
// not created.
QStringList gameDownloadDirs();

// Creates the folder with all missing ancestors and returns the path unchanged.
QString ensureDir(const QString &path);

} // namespace Paths
