/*
 * Runs one game preparation and times it: version resolve, then install, then Java runtime, each
 * started from the callback of the step before. A local event loop turns this chain into a
 * blocking call, and the first failure or the last step ends it through one shared lambda. The
 * callbacks can hold the locals by reference because the function stays in the loop until then.
 */
#include "InstallRun.h"

#include "core/Paths.h"
#include "game/GameInstaller.h"
#include "game/JavaRuntime.h"
#include "game/VersionResolver.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>

#include <ctime>

using namespace Qt::StringLiterals;

InstallRunResult runInstall(const QString &gameVersion, const QString &dataFolder)
{
    Paths::setDataDir(dataFolder);
    QNetworkAccessManager manager;
    VersionResolver resolver(&manager);
    GameInstaller installer(&manager);
    JavaRuntime runtime(&manager);
    InstallRunResult result;
    QEventLoop loop;
    const auto finish = [&](bool ok, const QString &error) {
        result.ok = ok;
        result.error = error;
        loop.quit();
    };

    const std::clock_t cpuStart = std::clock();
    QElapsedTimer clock;
    clock.start();
    std::clock_t assetCpuStart = 0;
    qint64 assetStartNs = -1;
    QObject::connect(&installer, &GameInstaller::progress, &loop, [&](const QString &line) {
        // Only the first such line sets the start. Without one, -1 remains and the asset figures
        // stay 0.
        if (assetStartNs < 0 && line == "Assets"_L1) {
            assetStartNs = clock.nsecsElapsed();
            assetCpuStart = std::clock();
        }
    });
    resolver.resolve(
        gameVersion, QString(),
        [&](bool ok, const VersionResolver::Result &version, const QString &error) {
            if (!ok) {
                finish(false, error);
                return;
            }
            // version is copied because the Java step reads it after the install, when the
            // resolver's reference may be gone.
            installer.install(version, [&, version](bool ok, const QString &error) {
                // Taken before the outcome is checked, so a failed install still reports its asset
                // time, and before the Java step, which must not count.
                if (assetStartNs >= 0) {
                    result.assetSeconds = double(clock.nsecsElapsed() - assetStartNs) / 1e9;
                    result.assetCpuSeconds = double(std::clock() - assetCpuStart) / CLOCKS_PER_SEC;
                }
                if (!ok) {
                    finish(false, error);
                    return;
                }
                runtime.ensure(
                    version.profile["javaVersion"_L1]["component"_L1].toString(),
                    [&](bool ok, const QString &, const QString &error) { finish(ok, error); });
            });
        });
    loop.exec();
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    result.cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return result;
}
