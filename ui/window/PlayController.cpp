#include "ui/window/PlayController.h"

#include "core/InstanceCopyIn.h"
#include "core/Instances.h"
#include "core/Settings.h"
#include "launch/GameLauncher.h"
#include "launch/PlayVersionChoice.h"
#include "mods/HalvoranModSync.h"
#include "ui/logic/AccountSelection.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/PlayButton.h"
#include "ui/window/GamesController.h"
#include "ui/window/HomeWindow.h"

using namespace Qt::StringLiterals;

namespace {

// The shared console's longest text for the status chip; longer ones read "Launch failed".
constexpr int statusChipTextLimit = 40;

// What a fake game is started with in place of a prepared one.
PlayPreparation::Result fakePreparation(const Instances::Info &instance)
{
    PlayPreparation::Result fake;
    fake.version.mcVersion = instance.mcVersion;
    fake.version.versionId = u"fake-"_s + (instance.mcVersion.isEmpty() ? u"mc"_s : instance.mcVersion);
    fake.javaPath = u"java"_s;
    return fake;
}

} // namespace

PlayController::PlayController(HomeWindow &window)
    : QObject(&window)
    , m_window(window)
{
}

PlayController::~PlayController() = default;

void PlayController::onPlay()
{
    if (isLaunching())
        return;
    if (!isSignedIn(m_window.account())) {
        // The browser is already waiting for this player: a second sign-in would replace it.
        if (!m_window.microsoftAuth().isSignInWaiting())
            m_window.onSignIn();
        return;
    }
    if (isInstanceRunning(m_window.selectedInstance().id))
        return;
    beginLaunch();
}

void PlayController::beginLaunch()
{
    const Instances::Info &selected = m_window.selectedInstance();
    if (isLaunching() || isInstanceRunning(selected.id))
        return;
    // The window closes once its games have ended; a new one would be killed with it.
    if (m_window.games().isClosingWindow()) {
        m_window.showToast(tr("The launcher is closing."));
        return;
    }
    // A re-download holds the preparation; its task bar and busy state stay as it set them.
    if (isPreparing()) {
        m_window.showToast(tr("The game files are being downloaded. Play in a moment."));
        return;
    }
    if (m_copying) {
        m_window.showToast(tr("An instance is being copied from your old launcher. Play in a "
                              "moment."));
        return;
    }
    m_attempt.begin(selected, m_window.account());
    m_window.appendConsoleLine(u"launcher"_s, u"Play pressed as %1"_s.arg(m_window.account().name));
    m_window.setConsoleStatus(tr("Loading…"), warningColor);
    if (Settings::consoleAutoOpen())
        m_window.console().autoOpenDrawer();
    if (m_window.playButton())
        m_window.playButton()->setRunning(true);
    m_window.syncRailSelection();
    m_window.setBusy(true, tr("Preparing…"));
    showLaunchStage(tr("Preparing…"), true);

    // Refused before anything is copied or downloaded for it.
    const PlayVersionChoice choice = choosePlayVersion(m_attempt.instance(), QString(), nullptr);
    if (!choice.supported) {
        finishLaunch(false, choice.refusal);
        return;
    }
    if (m_attempt.account().hasValidMinecraftToken() || GameLauncher::fakeGameMode()) {
        continueLaunch();
        return;
    }
    m_window.setProgress(true, tr("Refreshing Microsoft session…"), 0, 0);
    m_window.microsoftAuth().refresh(
        m_attempt.account(), [this](bool ok, const Account &refreshed, const QString &error) {
            if (!ok) {
                finishLaunch(false, error.isEmpty() ? tr("Please sign in again.")
                                                    : tr("Please sign in again (%1).").arg(error));
                return;
            }
            m_attempt.replaceAccount(refreshed);
            // Account changes wait for the attempt, so this is its player.
            m_window.adoptRefreshedAccount(refreshed);
            m_window.refreshAccountUi();
            m_window.loadAccountSkin(true);
            continueLaunch();
        });
}

void PlayController::continueLaunch()
{
    if (m_attempt.instance().pending)
        copyPendingThen([this] { launchSelected(); });
    else
        launchSelected();
}

const Instances::Info &PlayController::attemptInstance() const
{
    return m_attempt.active() ? m_attempt.instance() : m_window.selectedInstance();
}

void PlayController::copyPendingThen(std::function<void()> next,
                                     std::function<void(const QString &error)> failed)
{
    // A second worker on the same work folder could report a partial instance as copied.
    if (m_copying) {
        const QString message = tr("An instance is already being copied.");
        if (isLaunching())
            finishLaunch(false, message);
        if (failed)
            failed(message);
        return;
    }
    m_copying = true;
    emit copyingChanged(true);
    const Instances::Info snapshot = attemptInstance();
    m_window.setProgress(true, tr("Copying %1 from your old launcher…").arg(snapshot.name), 0, 0);
    setButtonSubtitle(tr("Copying %1…").arg(snapshot.name));
    m_window.appendConsoleLine(
        u"launcher"_s, u"Copying instance %1 from %2 (the old folder is not changed)"_s.arg(
                           snapshot.name, snapshot.source));
    Instances::copyInBackground(
        snapshot, this,
        [this, next = std::move(next), failed = std::move(failed)](
            bool ok, const Instances::Info &copy, const QString &error) {
            m_copying = false;
            emit copyingChanged(false);
            if (!ok) {
                const QString message = error.isEmpty() ? tr("Couldn't copy the instance.") : error;
                m_window.appendConsoleLine(u"launcher"_s, u"Copy failed: %1"_s.arg(message));
                // Only a launch reports its end as a failed launch; a copy on its own is told
                // by its caller.
                if (isLaunching()) {
                    finishLaunch(false, message);
                } else {
                    m_window.setProgress(false, QString(), 0, 0);
                    updatePlayButton();
                }
                if (failed)
                    failed(message);
                return;
            }
            m_window.appendConsoleLine(u"launcher"_s, u"Copied to %1"_s.arg(copy.folder));
            m_window.rebuildRailInstances();
            m_attempt.replaceInstance(copy);
            m_window.selectInstance(copy.id, false);
            next();
        });
}

void PlayController::launchSelected()
{
    if (GameLauncher::fakeGameMode()) {
        startGame(true, fakePreparation(attemptInstance()), QString());
        return;
    }
    preparePlay([this](bool ok, const PlayPreparation::Result &prepared, const QString &error) {
        startGame(ok, prepared, error);
    });
}

PlayPreparation &PlayController::preparation()
{
    if (!m_preparation) {
        m_preparation = new PlayPreparation(&m_window.versionResolver(), &m_window.gameInstaller(),
                                            &m_window.javaRuntime(), this);
        m_preparation->onStage = [this](const QString &line) {
            // Only the Java check of a launch names itself on the button.
            showLaunchStage(line, isLaunching() && line == tr("Checking Java…"));
        };
    }
    return *m_preparation;
}

void PlayController::preparePlay(PlayPreparation::Done done)
{
    PlayPreparation::ModSetSource modSets;
    const HalvoranModSync &modSync = m_window.modSync();
    modSets.available = true;
    modSets.appSetDir = modSync.appSetDir();
    modSets.dataDir = modSync.dataDir();
    preparation().start(attemptInstance(), modSets, std::move(done));
}

bool PlayController::isPreparing() const
{
    return m_preparation && m_preparation->isRunning();
}

QString PlayController::syncedModsRootFor() const
{
    // The preparation chose and verified the set on the pool; choosing again here would hash
    // every jar on this thread.
    return m_preparation ? m_preparation->choice().modSetDir : QString();
}

void PlayController::startGame(bool ok, const PlayPreparation::Result &prepared,
                               const QString &error)
{
    if (!ok) {
        finishLaunch(false, error);
        return;
    }
    if (attemptInstance().isMain && !prepared.version.mcVersion.isEmpty())
        m_mainResolvedVersion = prepared.version.mcVersion;
    const Account player = m_attempt.active() ? m_attempt.account() : m_window.account();
    m_window.games().start(
        attemptInstance(), player, prepared,
        [this] { showLaunchStage(tr("Starting Minecraft…"), true); },
        [this](bool started, const QString &message) {
            if (started)
                finishLaunch(true, tr("Game running"));
            else
                finishLaunch(false, message.isEmpty() ? tr("Couldn't start the game.") : message);
        });
}

void PlayController::stageLaunch(bool on)
{
    if (on && !isLaunching()) {
        m_staged = m_attempt.begin(m_window.selectedInstance(), m_window.account());
    } else if (!on && m_staged) {
        m_attempt.end();
        m_staged = false;
    }
}

void PlayController::finishLaunch(bool ok, const QString &message)
{
    m_attempt.end();
    m_window.setProgress(false, QString(), 0, 0);
    m_window.setBusy(false, ok ? message : QString());
    updatePlayButton();
    if (ok) {
        m_window.setConsoleStatus(tr("Running"), successColor);
    } else {
        // Every failed attempt tells the player why, also when a stage gave no text.
        const QString text = message.isEmpty() ? tr("Couldn't start the game.") : message;
        m_window.showToast(text);
        m_window.setConsoleStatus(tr("Failed"), errorColor);
        m_window.appendConsoleLine(u"launcher"_s, u"Launch failed: %1"_s.arg(text));
        m_window.setStatus(text.size() <= statusChipTextLimit ? text : tr("Launch failed"),
                           StatusKind::Error);
        m_window.showConsoleDrawer(true, true);
    }
    emit attemptEnded();
}

bool PlayController::isInstanceRunning(const QString &instanceId) const
{
    if (m_window.games().aliveCountFor(instanceId) > 0)
        return true;
    const QString launching = m_attempt.instanceId();
    return !launching.isEmpty() && launching == instanceId;
}

void PlayController::updatePlayButton()
{
    PlayButton *button = m_window.playButton();
    const Instances::Info &selected = m_window.selectedInstance();
    if (button && !isLaunching()) {
        const bool running = isInstanceRunning(selected.id);
        button->setRunning(running);
        if (running)
            setButtonSubtitle(selected.isMain ? QString() : selected.name);
        else
            setButtonSubtitle(playSubtitle());
    }
    m_window.syncRailSelection();
}

void PlayController::followAccount()
{
    if (!isSignedIn(m_window.account()))
        setButtonSubtitle(tr("Sign in to play"));
    else if (!isLaunching())
        setButtonSubtitle(playSubtitle());
}

QString PlayController::playSubtitle() const
{
    const Account &account = m_window.account();
    if (!isSignedIn(account))
        return tr("Sign in to play");
    if (m_window.selectedInstance().isMain)
        return account.name;
    return tr("%1 · %2").arg(m_window.selectedInstance().name, account.name);
}

void PlayController::showInstallProgress(const QString &line, int done, int total)
{
    if (!isLaunching())
        return;
    const int percent = total <= 0 ? 0 : int(qint64(done) * 100 / total);
    setButtonSubtitle(tr("%1 %2%").arg(line).arg(percent));
}

void PlayController::showLaunchStage(const QString &line, bool onButton)
{
    m_window.setProgress(true, line, 0, 0);
    if (onButton)
        setButtonSubtitle(line);
}

void PlayController::setButtonSubtitle(const QString &subtitle)
{
    if (PlayButton *button = m_window.playButton()) {
        button->subtitle = subtitle;
        button->update();
    }
}
