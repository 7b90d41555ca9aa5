// The command-line checks of the game pipeline: resolve, install and launch. Each runs on the
// window's own services, prints fixed-format result lines and ends the application with an exit
// code that scripts act on.
#include "ui/window/HomeWindow.h"

#include "core/Instances.h"
#include "core/Paths.h"
#include "ui/logic/SmokeLaunch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The exit codes scripts act on.
enum ExitCode {
    Passed = 0,
    ResolveFailed = 2,
    ProfileMissing = 3,
    PrepareFailed = 5,
    StartFailed = 6,
    GameFailed = 7,
    NoInstance = 8,
};

// A stopped game gets this long to end before the application does.
constexpr int stopGraceMs = 1500;

void quitWith(ExitCode exitCode)
{
    QCoreApplication::exit(exitCode);
}

} // namespace

void HomeWindow::runSmoke(bool quitWhenDone)
{
    setProgress(true, tr("Smoke: resolving…"), 0, 0);
    versionResolver.resolve(
        QString(), QString(),
        [this, quitWhenDone](bool ok, const VersionResolver::Result &result, const QString &error) {
            if (!ok) {
                Q_EMIT smokeFinished(false, error);
                // Without the exit the busy bar would stay for good.
                setProgress(false, QString(), 0, 0);
                setStatus(error);
                if (quitWhenDone)
                    quitWith(ResolveFailed);
                return;
            }
            setProgress(true, tr("Smoke: profile %1").arg(result.versionId), 0, 0);
            const bool exists = QFileInfo(result.profilePath).isFile();
            const QString detail =
                exists ? u"profile=%1 path=%2"_s.arg(result.versionId, result.profilePath)
                       : u"missing profile file"_s;
            Q_EMIT smokeFinished(exists, detail);
            setProgress(false, QString(), 0, 0);
            setStatus(detail);
            if (quitWhenDone)
                quitWith(exists ? Passed : ProfileMissing);
        });
}

void HomeWindow::runInstallSmoke()
{
    preparePlay([](bool ok, const PlayPreparation::Result &, const QString &error) {
        qInfo("INSTALL_SMOKE %s %s", ok ? "OK" : "FAIL", qPrintable(ok ? QString() : error));
        quitWith(ok ? Passed : PrepareFailed);
    });
}

void HomeWindow::runLaunchSmoke()
{
    const QString requested = qEnvironmentVariable("HALVORAN_SMOKE_INSTANCE");
    if (!requested.isEmpty() && requested != current.id)
        selectInstance(requested, false);
    // An unknown id falls back to the main instance, which is not what was asked for.
    if (!requested.isEmpty() && current.id != requested) {
        qInfo("LAUNCH_SMOKE FAIL no instance %s", qPrintable(requested));
        quitWith(NoInstance);
        return;
    }
    qInfo("LAUNCH_SMOKE instance=%s name=%s version=%s pending=%d", qPrintable(current.id),
          qPrintable(current.name), qPrintable(Instances::displayVersion(current)),
          current.pending ? 1 : 0);
    if (current.pending) {
        copyPendingThen(
            [this] {
                qInfo("LAUNCH_SMOKE copied to %s", qPrintable(current.folder));
                runLaunchSmoke();
            },
            [](const QString &error) {
                qInfo("LAUNCH_SMOKE FAIL copy: %s", qPrintable(error));
                quitWith(PrepareFailed);
            });
        return;
    }
    preparePlay([this](bool ok, const PlayPreparation::Result &prepared, const QString &error) {
        if (!ok) {
            qInfo("LAUNCH_SMOKE FAIL install: %s", qPrintable(error));
            quitWith(PrepareFailed);
            return;
        }
        startLaunchSmokeGame(prepared);
    });
}

void HomeWindow::startLaunchSmokeGame(const PlayPreparation::Result &prepared)
{
    const Account account = SmokeLaunch::offlineTestAccount();
    const QString modsRoot = prepared.modSetDir;
    gameLauncher.gameDir = Paths::gameDirFor(current.gameDir);
    gameLauncher.setJvmOptions(current.minMemoryMb, current.maxMemoryMb, current.jvmArgs);
    gameLauncher.windowWidth = current.windowWidth;
    gameLauncher.windowHeight = current.windowHeight;
    gameLauncher.fullscreen = current.fullscreen;
    gameLauncher.serverAddress = current.joinServerAddress.trimmed();
    qInfo("LAUNCH_SMOKE gameDir=%s", qPrintable(gameLauncher.gameDir));
    qInfo("LAUNCH_SMOKE profile=%s modsRoot=%s", qPrintable(prepared.version.versionId),
          modsRoot.isEmpty() ? "<none>" : qPrintable(modsRoot));

    connect(&gameLauncher, &GameLauncher::logLine, this,
            [](const QString &line) { qInfo("GAME %s", qPrintable(line)); });
    connect(&gameLauncher, &GameLauncher::exited, this, [](int code) {
        qInfo("LAUNCH_SMOKE game exited code=%d", code);
        quitWith(code == 0 ? Passed : GameFailed);
    });
    gameLauncher.launch(
        prepared.version, account, prepared.javaPath, modsRoot,
        [this](bool ok, const QString &message) {
            if (!ok) {
                qInfo("LAUNCH_SMOKE FAIL start: %s", qPrintable(message));
                quitWith(StartFailed);
                return;
            }
            const int timeoutMs = SmokeLaunch::timeoutMs(qgetenv("HALVORAN_SMOKE_LAUNCH_SECS"));
            QTimer::singleShot(timeoutMs, this, [this] {
                if (!gameLauncher.isRunning())
                    return; // the exit handler has ended the application
                qInfo("LAUNCH_SMOKE OK still running after timeout; stopping");
                // The game's end is no failure now: no exit line and no code 7 may follow.
                disconnect(&gameLauncher, &GameLauncher::exited, this, nullptr);
                gameLauncher.kill();
                QTimer::singleShot(stopGraceMs, this, [] { quitWith(Passed); });
            });
        });
}
