#pragma once

#include "game/VersionResolver.h"

#include <QString>

class QNetworkAccessManager;

// A game version made ready to start through the launcher's own services: resolved with the
// newest stable Fabric loader, its files installed into the data folder and its Java provisioned.
struct InstalledGame {
    VersionResolver::Result version;
    QString javaPath;
};

// Runs the three steps against the services HALVORAN_SERVICES_BASE points at; fails the current
// test on any error.
void installFabricGame(QNetworkAccessManager &manager, const QString &mcVersion,
                       InstalledGame &game);

// Syncs the maker's mod set from the services as the window does and gives the folder of the
// set to use; fails the current test when the sync fails or no set is left to use.
void syncModSet(QNetworkAccessManager &manager, QString &modSetDir);
