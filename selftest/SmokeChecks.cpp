// The command-line checks of the game pipeline: resolve, install and launch. Each runs on the
// window's own services, prints fixed-format result lines and ends the application with an exit
// code that scripts act on.
#include "selftest/SmokeChecks.h"

#include "core/EnvironmentVariables.h"
#include "core/Instances.h"
#include "launch/LauncherSetup.h"
#include "ui/logic/SmokeLaunch.h"
#include "ui/window/HomeWindow.h"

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
    // Also the code for a pending instance whose copy failed, not only for a failed preparation.
    PrepareFailed = 5,
    StartFailed = 6,
    GameFailed = 7,
    NoInstance = 8,
};

// A stopped game gets this long to end before the application does.
constexpr int stopGraceMs = 1500;

// exit() only asks the event loop to return, so the code after a call still runs; callers with
// more steps below must return themselves.
void quitWith(ExitCode exitCode)
{
    QCoreApplication::exit(exitCode);
}

// The launch check's game, once the instance is prepared.
void startLaunchSmokeGame(HomeWindow &window, const PlayPreparation::Result &prepared)
{
    const Instances::Info &current = window.selectedInstance();
    GameLauncher &gameLauncher = window.gameLauncher();
    const Account account = SmokeLaunch::offlineTestAccount();
    const QString modsRoot = prepared.modSetDir;
    // The launcher takes its settings from the prepared instance before anything is printed or
    // started; the gameDir line below reads the value as it stands after this step.
    LauncherSetup::configure(gameLauncher, current, prepared);
    qInfo("LAUNCH_SMOKE gameDir=%s", qPrintable(gameLauncher.gameDir));
    qInfo("LAUNCH_SMOKE profile=%s modsRoot=%s", qPrintable(prepared.version.versionId),
          modsRoot.isEmpty() ? "<none>" : qPrintable(modsRoot));

    // The handlers are connected before launch(), so output and an exit that come right after the
    // start are not missed. The window is their context object, which is also what lets the
    // timeout drop the exit handler on its own.
    QObject::connect(&gameLauncher, &GameLauncher::logLine, &window,
                     [](const QString &line) { qInfo("GAME %s", qPrintable(line)); });
    QObject::connect(&gameLauncher, &GameLauncher::modsLine, &window,
                     [](const QString &line) { qInfo("MODS %s", qPrintable(line)); });
    // This handler decides the result when the game ends before the timeout: code 0 passes, while
    // a game that ends with 1 gives exit code 7.
    QObject::connect(&gameLauncher, &GameLauncher::exited, &window, [](int code) {
        qInfo("LAUNCH_SMOKE game exited code=%d", code);
        quitWith(code == 0 ? Passed : GameFailed);
    });
    // The callback's captured references name the window and the launcher themselves, not locals
    // of this function, so they stay valid when it runs after the return.
    gameLauncher.launch(
        prepared.version, account, prepared.javaPath, modsRoot,
        [&window, &gameLauncher](bool ok, const QString &message) {
            if (!ok) {
                qInfo("LAUNCH_SMOKE FAIL start: %s", qPrintable(message));
                quitWith(StartFailed);
                return;
            }
            const int timeoutMs =
                SmokeLaunch::timeoutMs(qgetenv(EnvironmentVariables::smokeLaunchSecs));
            // The time limit is set only once the start has been reported as successful, so
            // preparing and starting the game do not use it up.
            QTimer::singleShot(timeoutMs, &window, [&window, &gameLauncher] {
                if (!gameLauncher.isRunning())
                    return; // the exit handler has ended the application
                qInfo("LAUNCH_SMOKE OK still running after timeout; stopping");
                // The game's end is no failure now: no exit line and no code 7 may follow.
                QObject::disconnect(&gameLauncher, &GameLauncher::exited, &window, nullptr);
                gameLauncher.kill();
                // The event loop keeps running during the grace time, so the kill can take effect;
                // the check then passes whatever code the stopped game ends with.
                QTimer::singleShot(stopGraceMs, &window, [] { quitWith(Passed); });
            });
        });
}

} // namespace

namespace SmokeChecks {

void runSmoke(HomeWindow &window, bool quitWhenDone)
{
    window.status().setProgress(true, HomeWindow::tr("Smoke: resolving…"), 0, 0);
    // The result arrives in the callback, which may outlive this call. So quitWhenDone is captured
    // by copy, and the window by reference because it lives until the application ends.
    window.versionResolver().resolve(
        QString(), QString(),
        [&window, quitWhenDone](bool ok, const VersionResolver::Result &result,
                                const QString &error) {
            if (!ok) {
                // Listeners hear the result before the status changes and before any exit is
                // requested; the success path below keeps the same order.
                Q_EMIT window.smokeFinished(false, error);
                // Without the exit the busy bar would stay for good.
                window.status().setProgress(false, QString(), 0, 0);
                window.status().setStatus(error);
                if (quitWhenDone)
                    quitWith(ResolveFailed);
                return;
            }
            window.status().setProgress(true, HomeWindow::tr("Smoke: profile %1").arg(result.versionId), 0,
                               0);
            // A successful resolve is not enough: the profile must exist on disk as a regular
            // file. A missing path or a folder at that path gives exit code 3 instead of 0.
            const bool exists = QFileInfo(result.profilePath).isFile();
            const QString detail =
                exists ? u"profile=%1 path=%2"_s.arg(result.versionId, result.profilePath)
                       : u"missing profile file"_s;
            Q_EMIT window.smokeFinished(exists, detail);
            window.status().setProgress(false, QString(), 0, 0);
            window.status().setStatus(detail);
            if (quitWhenDone)
                quitWith(exists ? Passed : ProfileMissing);
        });
}

void runInstallSmoke(HomeWindow &window)
{
    window.play().preparePlay([](bool ok, const PlayPreparation::Result &, const QString &error) {
        // The message is printed only on failure, so a success line is "INSTALL_SMOKE OK" followed
        // by an empty field.
        qInfo("INSTALL_SMOKE %s %s", ok ? "OK" : "FAIL", qPrintable(ok ? QString() : error));
        quitWith(ok ? Passed : PrepareFailed);
    });
}

// Works in stages: select the requested instance, copy it if it is still pending, prepare it, then
// start the game. Each stage that fails prints its own FAIL line, sets the exit code and goes no
// further.
void runLaunchSmoke(HomeWindow &window)
{
    // A reference, not a copy: the comparison after selectInstance() counts on it showing the
    // instance that is selected by then.
    const Instances::Info &current = window.selectedInstance();
    const QString requested = qEnvironmentVariable(EnvironmentVariables::smokeInstance);
    if (!requested.isEmpty() && requested != current.id)
        window.selectInstance(requested, false);
    // An unknown id falls back to the main instance, which is not what was asked for.
    if (!requested.isEmpty() && current.id != requested) {
        qInfo("LAUNCH_SMOKE FAIL no instance %s", qPrintable(requested));
        quitWith(NoInstance);
        return;
    }
    qInfo("LAUNCH_SMOKE instance=%s name=%s version=%s pending=%d", qPrintable(current.id),
          qPrintable(current.name), qPrintable(Instances::displayVersion(current)),
          current.pending ? 1 : 0);
    // A pending instance has to be copied before it can be prepared.
    if (current.pending) {
        window.play().copyPendingThen(
            [&window] {
                qInfo("LAUNCH_SMOKE copied to %s", qPrintable(window.selectedInstance().folder));
                // Starts again from the top, so the selection and the pending flag are read afresh
                // after the copy. This ends only because a finished copy leaves the instance no
                // longer pending; the "instance=" line is printed a second time.
                runLaunchSmoke(window);
            },
            [](const QString &error) {
                qInfo("LAUNCH_SMOKE FAIL copy: %s", qPrintable(error));
                quitWith(PrepareFailed);
            });
        return;
    }
    window.play().preparePlay([&window](bool ok, const PlayPreparation::Result &prepared,
                                 const QString &error) {
        if (!ok) {
            qInfo("LAUNCH_SMOKE FAIL install: %s", qPrintable(error));
            quitWith(PrepareFailed);
            return;
        }
        // prepared is passed on inside the callback, while the reference to it is still valid.
        startLaunchSmokeGame(window, prepared);
    });
}

} // namespace SmokeChecks
