/*
 * Brings a real installation into being for a test, through the launcher's own classes.
 * installFabricGame resolves the version, installs it and then gets the Java runtime its profile
 * names; each step waits for its callback, because the later ones read game.version. syncModSet
 * fetches the mod set into the data folder that is set at that moment.
 */
#include "InstalledGame.h"

#include "Completion.h"
#include "game/GameInstaller.h"
#include "game/JavaRuntime.h"
#include "core/Paths.h"
#include "mods/HalvoranModSync.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// A failed check returns early and leaves game partly filled; javaPath is set last, once all three
// steps have succeeded.
void installFabricGame(QNetworkAccessManager &manager, const QString &mcVersion,
                       InstalledGame &game)
{
    VersionResolver resolver(&manager);
    Completion resolving;
    resolver.resolve(mcVersion, QString(),
                     [&](bool ok, const VersionResolver::Result &result, const QString &error) {
                         // The result is copied before record() is called, because record() is
                         // what ends the wait.
                         game.version = result;
                         resolving.record(ok, error);
                     });
    QVERIFY(resolving.wait());
    QVERIFY2(resolving.ok, qPrintable(resolving.error));

    GameInstaller installer(&manager);
    Completion installing;
    installer.install(game.version,
                      [&](bool ok, const QString &error) { installing.record(ok, error); });
    QVERIFY(installing.wait());
    QVERIFY2(installing.ok, qPrintable(installing.error));

    JavaRuntime runtime(&manager);
    Completion ensuring;
    runtime.ensure(game.version.profile["javaVersion"_L1]["component"_L1].toString(),
                   [&](bool ok, const QString &javaPath, const QString &error) {
                       ensuring.record(ok, error, javaPath);
                   });
    QVERIFY(ensuring.wait());
    QVERIFY2(ensuring.ok, qPrintable(ensuring.error));
    game.javaPath = ensuring.path;
}

void syncModSet(QNetworkAccessManager &manager, QString &modSetDir)
{
    HalvoranModSync sync(&manager, Paths::dataDir(), QString());
    // The spy is attached before check() starts, so that no signal is missed.
    QSignalSpy synced(&sync, &HalvoranModSync::finished);
    sync.check();
    QVERIFY(synced.wait(60000));
    // The signal's first argument tells success, and its third holds the text shown on failure.
    QVERIFY2(synced.constFirst().at(0).toBool(),
             qPrintable(synced.constFirst().at(2).toString()));
    modSetDir = sync.activeModSetDir();
    QVERIFY(!modSetDir.isEmpty());
}
