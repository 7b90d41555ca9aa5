#pragma once

#include <QString>
#include <QStringList>

// What the launcher knows of the previous launcher's folder: where it is, which instance
// folders it holds and which of them was the main one. Everything here only reads; nothing
// ever writes into that folder. Stateless and safe on any thread.
namespace LegacyImport {

// "HalvoranClient" under the application data base when that folder exists; else the
// program's own folder when it is a portable installation ("portable.txt" and "instances"
// beside the program); else the first candidate all the same.
QString defaultSourceDir();

// The game folder of an instance folder: its "minecraft" folder, else its ".minecraft"
// folder, else empty.
QString gameFolderOf(const QString &instanceFolder);

// Names of the folders in the old "instances" folder that are instances, by name without regard
// to case: not hidden, with a game folder, the instance folder resolving inside legacyDir and
// its game folder inside the instance folder (links may point anywhere); names beginning with
// "." only when withDotNames.
QStringList instanceFolders(const QString &legacyDir, bool withDotNames);

// instanceFolders without the names beginning with ".".
QStringList listOldInstances(const QString &legacyDir);

// The folder name of the old main instance: the selected one of "HalvoranClient.cfg" when it
// is listed, else "HalvoranClient" when listed, else the most recently launched one (the
// first listed on a tie); empty when nothing is listed.
QString findMainInstance(const QString &legacyDir);

// The display name of an old instance ("name" of its "instance.cfg", else the folder name)
// without the characters file names cannot hold; may be empty.
QString instanceName(const QString &oldInstancesDir, const QString &folderName);

// True for the mod files this launcher installs and manages itself.
bool isManagedJar(const QString &fileName);

// ".DS_Store" and "Thumbs.db": what desktops leave in folders, never game data.
bool isDesktopLeftover(const QString &name);

// True for the top-level names of an old game folder that hold logs, crash reports, caches,
// worlds or what this launcher manages itself: never copied as they stand nor compared.
bool isLeftAloneAtTopLevel(const QString &name);

} // namespace LegacyImport
