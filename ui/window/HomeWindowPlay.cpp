// The road from a Play press to a running game: guards, session refresh, the copy of an
// instance from the previous launcher, preparation, the start, and the one end of an attempt.
#include "core/EnvironmentVariables.h"
#include "ui/window/HomeWindow.h"

#include "core/InstanceCopyIn.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "launch/GameLauncher.h"
#include "core/Instances.h"
#include "mods/HalvoranModSync.h"
#include "ui/logic/PlayPreparation.h"
#include "ui/logic/PlayVersionChoice.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/PlayButton.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPlainTextDocumentLayout>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

bool fakeGameMode()
{
    return qEnvironmentVariableIsSet(EnvironmentVariables::testFakeGame);
}

// The shared console's longest text for the status chip; longer ones read "Launch failed".
constexpr int statusChipTextLimit = 40;
constexpr int runConsoleBlocks = 4000;

} // namespace

void HomeWindow::onPlay()
{
    if (launchInProgress)
        return;
    if (account.uuid.isEmpty() || account.name.isEmpty()) {
        // The browser is already waiting for this player: a second sign-in would replace it.
        if (!microsoftAuth.isSignInWaiting())
            onSignIn();
        return;
    }
    if (isInstanceRunning(current.id))
        return;
    beginLaunch();
}

void HomeWindow::beginLaunch()
{
    if (launchInProgress || isInstanceRunning(current.id))
        return;
    launchInProgress = true;
    launchAttempt.begin(current, account);
    appendConsoleLine(u"launcher"_s, u"Play pressed as %1"_s.arg(account.name));
    setConsoleStatus(tr("Loading…"), QColor(0xfb, 0xbf, 0x24));
    if (Settings::consoleAutoOpen()) {
        consoleAutoOpened = true;
        showConsoleDrawer(true, true);
    }
    if (playButton)
        playButton->setRunning(true);
    launchingInstanceId = current.id;
    syncRailSelection();
    setBusy(true, tr("Preparing…"));
    showLaunchStage(tr("Preparing…"), true);

    // Refused before anything is copied or downloaded for it.
    const PlayVersionChoice choice = choosePlayVersion(current, QString(), nullptr);
    if (!choice.supported) {
        finishLaunch(false, choice.refusal);
        return;
    }
    if (account.hasValidMinecraftToken() || fakeGameMode()) {
        continueLaunch();
        return;
    }
    setProgress(true, tr("Refreshing Microsoft session…"), 0, 0);
    microsoftAuth.refresh(launchAttempt.account(),
                          [this](bool ok, const Account &refreshed, const QString &error) {
                              if (!ok) {
                                  finishLaunch(false, error.isEmpty()
                                                          ? tr("Please sign in again.")
                                                          : tr("Please sign in again (%1).")
                                                                .arg(error));
                                  return;
                              }
                              launchAttempt.replaceAccount(refreshed);
                              // Account changes wait for the attempt, so this is its player.
                              account = refreshed;
                              refreshAccountUi();
                              loadAccountSkin(true);
                              continueLaunch();
                          });
}

void HomeWindow::continueLaunch()
{
    if (launchAttempt.instance().pending)
        copyPendingThen([this] { launchSelected(); });
    else
        launchSelected();
}

void HomeWindow::copyPendingThen(std::function<void()> next,
                                 std::function<void(const QString &error)> failed)
{
    const Instances::Info snapshot = launchAttempt.active() ? launchAttempt.instance() : current;
    setProgress(true, tr("Copying %1 from your old launcher…").arg(snapshot.name), 0, 0);
    if (playButton) {
        playButton->subtitle = tr("Copying %1…").arg(snapshot.name);
        playButton->update();
    }
    appendConsoleLine(u"launcher"_s, u"Copying instance %1 from %2 (the old folder is not changed)"_s
                                         .arg(snapshot.name, snapshot.source));
    Instances::copyInBackground(
        snapshot, this,
        [this, next = std::move(next), failed = std::move(failed)](
            bool ok, const Instances::Info &copy, const QString &error) {
            if (!ok) {
                const QString message = error.isEmpty() ? tr("Couldn't copy the instance.") : error;
                finishLaunch(false, message);
                if (failed)
                    failed(message);
                return;
            }
            appendConsoleLine(u"launcher"_s, u"Copied to %1"_s.arg(copy.folder));
            rebuildRailInstances();
            launchAttempt.replaceInstance(copy);
            selectInstance(copy.id, false);
            next();
        });
}

void HomeWindow::launchSelected()
{
    if (fakeGameMode()) {
        const Instances::Info &instance = launchAttempt.active() ? launchAttempt.instance() : current;
        resolved = VersionResolver::Result();
        resolved.mcVersion = instance.mcVersion;
        resolved.versionId =
            u"fake-"_s + (instance.mcVersion.isEmpty() ? u"mc"_s : instance.mcVersion);
        javaPath = u"java"_s;
        startGame(true, QString());
        return;
    }
    preparePlay([this](bool ok, const QString &error) { startGame(ok, error); });
}

PlayPreparation &HomeWindow::playPreparation()
{
    if (!preparation) {
        preparation = new PlayPreparation(&versionResolver, &gameInstaller, &javaRuntime, this);
        preparation->onStage = [this](const QString &line) {
            // Only the Java check of a launch names itself on the button.
            showLaunchStage(line, launchInProgress && line == tr("Checking Java…"));
        };
        preparation->onResolved = [this](const VersionResolver::Result &result) {
            resolved = result;
        };
        preparation->onJavaReady = [this](const QString &path) { javaPath = path; };
    }
    return *preparation;
}

void HomeWindow::preparePlay(std::function<void(bool ok, const QString &error)> done)
{
    PlayPreparation::ModSetSource modSets;
    if (modSync) {
        modSets.available = true;
        modSets.appSetDir = modSync->appSetDir();
        modSets.dataDir = modSync->dataDir();
    }
    playPreparation().start(launchAttempt.active() ? launchAttempt.instance() : current, modSets,
                            std::move(done));
}

QString HomeWindow::syncedModsRootFor() const
{
    // The preparation chose and verified the set on the pool; choosing again here would hash
    // every jar on this thread.
    return preparation ? preparation->choice().modSetDir : QString();
}

void HomeWindow::startGame(bool ok, const QString &error)
{
    if (!ok) {
        finishLaunch(false, error);
        return;
    }
    const Instances::Info instance = launchAttempt.active() ? launchAttempt.instance() : current;
    const QString modsRoot = preparation && !fakeGameMode() ? preparation->choice().modSetDir
                                                             : QString();
    Paths::setGameDirOverride(instance.gameDir);
    const QString gameDir = Paths::gameDir();

    auto created = std::make_unique<RunningGame>();
    created->instanceId = instance.id;
    created->instanceName = instance.name.isEmpty() ? tr("Halvoran Client") : instance.name;
    created->gameDir = gameDir;
    created->account = launchAttempt.active() ? launchAttempt.account() : account;
    created->icon = renderInstanceIcon(resolveIconKey(instance), instance.name, 34,
                                       instance.folder, 2);
    created->startedAtMs = QDateTime::currentMSecsSinceEpoch();
    created->console = new QTextDocument(this);
    created->console->setDocumentLayout(new QPlainTextDocumentLayout(created->console));
    created->console->setMaximumBlockCount(runConsoleBlocks);

    auto *launcher = new GameLauncher(this);
    launcher->setJvmOptions(instance.minMemoryMb, instance.maxMemoryMb, instance.jvmArgs);
    launcher->windowWidth = instance.windowWidth;
    launcher->windowHeight = instance.windowHeight;
    launcher->fullscreen = instance.fullscreen;
    launcher->serverAddress = instance.joinServerAddress.trimmed();
    launcher->gameDir = gameDir;
    created->launcher = launcher;

    RunningGame *run = games.add(std::move(created));
    const int number = run->number;
    launcher->sessionTag = u"%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(number);
    // Looked up by number: a pruned run must not be reached through a stale pointer.
    connect(launcher, &GameLauncher::logLine, this, [this, number](const QString &line) {
        if (RunningGame *game = games.find(number))
            onGameLine(game, line);
    });
    connect(launcher, &GameLauncher::exited, this, [this, number](int code) {
        if (RunningGame *game = games.find(number))
            onGameExited(game, code);
    });

    appendGameLine(run, u"launcher"_s,
                   u"Instance %1 (%2) as %3, game folder %4, Halvoran mods %5"_s
                       .arg(run->instanceName, Instances::displayVersion(instance),
                            run->account.name, gameDir,
                            modsRoot.isEmpty() ? u"off"_s : u"on"_s));
    showLaunchStage(tr("Starting Minecraft…"), true);
    wallet.handOff(run->account, gameDir);
    const int maxMemoryMb = instance.maxMemoryMb > 0 ? instance.maxMemoryMb : Settings::maxMemoryMb();
    launcher->launchInBackground(
        resolved, run->account, javaPath, modsRoot,
        [this, number, maxMemoryMb](bool started, const QString &message) {
            RunningGame *game = games.find(number);
            if (!game)
                return;
            if (started) {
                appendGameLine(game, u"launcher"_s,
                               u"Game started (Xmx %1 MB, pid %2)"_s.arg(maxMemoryMb).arg(
                                   game->launcher ? game->launcher->processId() : 0));
                finishLaunch(true, tr("Game running"));
                return;
            }
            const std::unique_ptr<RunningGame> failed = games.take(game);
            if (failed->launcher)
                failed->launcher->deleteLater();
            finishLaunch(false, message.isEmpty() ? tr("Couldn't start the game.") : message);
        });
}

void HomeWindow::showLaunchStage(const QString &line, bool onButton)
{
    setProgress(true, line, 0, 0);
    if (playButton && onButton) {
        playButton->subtitle = line;
        playButton->update();
    }
}

void HomeWindow::finishLaunch(bool ok, const QString &message)
{
    launchInProgress = false;
    launchingInstanceId.clear();
    launchAttempt.end();
    setProgress(false, QString(), 0, 0);
    setBusy(false, ok ? message : QString());
    updatePlayButton();
    if (ok) {
        setConsoleStatus(tr("Running"), QColor(0x4a, 0xde, 0x80));
        return;
    }
    // Every failed attempt tells the player why, also when a stage gave no text.
    const QString text = message.isEmpty() ? tr("Couldn't start the game.") : message;
    showToast(text);
    setConsoleStatus(tr("Failed"), QColor(0xf8, 0x71, 0x71));
    appendConsoleLine(u"launcher"_s, u"Launch failed: %1"_s.arg(text));
    setStatus(text.size() <= statusChipTextLimit ? text : tr("Launch failed"), 5);
    showConsoleDrawer(true, true);
}
