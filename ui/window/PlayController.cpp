/*
 * Takes a Play press through guards, session refresh, copy, preparation and start, mostly as a
 * chain of callbacks on one thread. beginLaunch opens the attempt in m_attempt, and the later
 * steps read their instance and account from it, falling back to the window's selection when a
 * copy or a preparation runs without an attempt. Whichever step fails, a launch ends in
 * finishLaunch, which closes the attempt before it releases the buttons and tells the result. The
 * copy flag, the shared preparation and the attempt together decide what refuseLaunch turns away.
 */
#include "ui/window/PlayController.h"

#include "core/InstanceCopyIn.h"
#include "core/Instances.h"
#include "core/Settings.h"
#include "launch/GameLauncher.h"
#include "launch/PlayVersionChoice.h"
#include "services/MicrosoftAuth.h"
#include "ui/logic/AccountSelection.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/PlayButton.h"
#include "ui/window/AccountsController.h"
#include "ui/window/ConsoleController.h"
#include "ui/window/GamesController.h"
#include "ui/window/StatusController.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The shared console's longest text for the status chip; longer ones read "Launch failed".
constexpr int statusChipTextLimit = 40;

// What a fake game is started with in place of a prepared one.
PlayPreparation::Result fakePreparation(const Instances::Info &instance)
{
    PlayPreparation::Result fake;
    fake.version.mcVersion = instance.mcVersion;
    // The id is never just the prefix: version 1.20.1 gives "fake-1.20.1" and an empty version
    // gives "fake-mc".
    fake.version.versionId = u"fake-"_s + (instance.mcVersion.isEmpty() ? u"mc"_s : instance.mcVersion);
    fake.javaPath = u"java"_s;
    return fake;
}

} // namespace

PlayController::PlayController(AccountsController &accounts, MicrosoftAuth &auth,
                               GameServices services, GamesController &games,
                               StatusController &status, ConsoleController &console,
                               std::function<const Instances::Info &()> selectedInstance, Host host,
                               QObject *parent)
    : QObject(parent)
    , m_accounts(accounts)
    , m_auth(auth)
    , m_services(std::move(services))
    , m_games(games)
    , m_status(status)
    , m_console(console)
    , m_selectedInstance(std::move(selectedInstance))
    , m_host(std::move(host))
{
    connect(&m_games, &GamesController::runEnded, this, &PlayController::followRunEnd);
}

PlayController::~PlayController() = default;

void PlayController::setButton(PlayButton *button)
{
    m_button = button;
}

void PlayController::onPlay()
{
    // Comes before refuseLaunch, which would answer a second press during an attempt with a toast
    // about the attempt's own download or copy.
    if (isLaunching())
        return;
    // A sign-in would not make the Play go ahead: the reason it waits comes first.
    if (refuseLaunch(m_selectedInstance()))
        return;
    if (!isSignedIn(m_accounts.current())) {
        // While the browser already waits for this player, the accounts say so.
        m_accounts.signIn();
        return;
    }
    if (isInstanceRunning(m_selectedInstance().id))
        return;
    beginLaunch();
}

void PlayController::beginLaunch()
{
    // beginLaunch is public, so it repeats the guards instead of counting on onPlay. The sign-in
    // is not among them: a caller that skips onPlay has to see to it.
    const Instances::Info &selected = m_selectedInstance();
    if (isLaunching() || isInstanceRunning(selected.id) || refuseLaunch(selected))
        return;
    // The attempt opens before any signal goes out, so that a listener to runStateChanged already
    // finds isLaunching true.
    m_attempt.begin(selected, m_accounts.current());
    m_console.append(u"launcher"_s, u"Play pressed as %1"_s.arg(m_accounts.current().name));
    m_console.setStatus(tr("Loading…"), warningColor);
    if (Settings::consoleAutoOpen())
        m_console.autoOpenDrawer();
    // Set by hand, because updatePlayButton leaves the button alone while an attempt is under way.
    if (m_button)
        m_button->setRunning(true);
    emit runStateChanged();
    // Taken before the first step that can fail, since finishLaunch is what lets go of it again.
    m_launchHold = m_host.hold(QString());
    m_status.setStatus(tr("Preparing…"));
    showLaunchStage(tr("Preparing…"), true);

    // Refused before anything is copied or downloaded for it.
    const PlayVersionChoice choice = choosePlayVersion(m_attempt.instance(), QString(), nullptr);
    if (!choice.supported) {
        finishLaunch(false, choice.refusal);
        return;
    }
    // A token that is still valid saves the round trip, and a fake game needs none. Otherwise
    // beginLaunch returns here with the attempt open, and the refresh callback carries it on.
    if (m_attempt.account().hasValidMinecraftToken() || GameLauncher::fakeGameMode()) {
        continueLaunch();
        return;
    }
    m_status.setProgress(true, tr("Refreshing Microsoft session…"), 0, 0);
    m_auth.refresh(
        m_attempt.account(), [this](bool ok, const Account &refreshed, const QString &error) {
            if (!ok) {
                finishLaunch(false, error.isEmpty() ? tr("Please sign in again.")
                                                    : tr("Please sign in again (%1).").arg(error));
                return;
            }
            // The refreshed account has to be in the attempt before continueLaunch, because
            // startGame reads the player from there.
            m_attempt.replaceAccount(refreshed);
            // Account changes wait for the attempt, so this is its player.
            m_accounts.adoptRefreshed(refreshed);
            emit sessionRefreshed(refreshed);
            m_accounts.loadSkin(true);
            continueLaunch();
        });
}

bool PlayController::refuseLaunch(const Instances::Info &instance)
{
    // The first reason that applies is the one told. isPreparing is also true for an attempt's own
    // preparation, so both callers test isLaunching first and only a preparation without an
    // attempt is refused here.
    QString refusal;
    // The window closes once its games have ended; a new one would be killed with it.
    if (m_games.isClosingWindow())
        refusal = tr("The launcher is closing.");
    // A re-download holds the preparation; its task bar and lock stay as it set them.
    else if (isPreparing())
        refusal = tr("The game files are being downloaded. Play in a moment.");
    else if (m_copying)
        refusal = tr("An instance is being copied from your old launcher. Play in a moment.");
    // A file still on its way into the trash would be loaded by the game.
    else
        refusal = m_host.filesBusy(instance);
    if (refusal.isEmpty())
        return false;
    m_status.showToast(refusal);
    return true;
}

void PlayController::continueLaunch()
{
    // A pending instance has to be copied before it can be prepared. When launchSelected then
    // runs, copyPendingThen has already put the copy into the attempt, so the preparation works on
    // the new folder.
    if (m_attempt.instance().pending)
        copyPendingThen([this] { launchSelected(); });
    else
        launchSelected();
}

const Instances::Info &PlayController::attemptInstance() const
{
    return m_attempt.active() ? m_attempt.instance() : m_selectedInstance();
}

void PlayController::copyPendingThen(std::function<void()> next,
                                     std::function<void(const QString &error)> failed)
{
    // A second worker on the same work folder could report a partial instance as copied.
    if (m_copying) {
        // Only the caller's request fails here. m_copying stays true because it belongs to the
        // copy that is still running, whose own callback clears it.
        const QString message = tr("An instance is already being copied.");
        if (isLaunching())
            finishLaunch(false, message);
        if (failed)
            failed(message);
        return;
    }
    // Set before the signal, so a listener that asks isCopyingPending gets the same answer as the
    // signal's argument.
    m_copying = true;
    emit copyingChanged(true);
    // A copy of the record, not the reference: the selection may change while the worker runs.
    const Instances::Info snapshot = attemptInstance();
    m_status.setProgress(true, tr("Copying %1 from your old launcher…").arg(snapshot.name), 0, 0);
    setButtonSubtitle(tr("Copying %1…").arg(snapshot.name));
    m_console.append(
        u"launcher"_s, u"Copying instance %1 from %2 (the old folder is not changed)"_s.arg(
                           snapshot.name, snapshot.source));
    Instances::copyInBackground(
        snapshot, this,
        [this, next = std::move(next), failed = std::move(failed)](
            bool ok, const Instances::Info &copy, const QString &error) {
            // Cleared first, so that whatever follows, such as a listener to attemptEnded that
            // starts a new Play, is not refused because of a copy that is already over.
            m_copying = false;
            emit copyingChanged(false);
            if (!ok) {
                const QString message = error.isEmpty() ? tr("Couldn't copy the instance.") : error;
                m_console.append(u"launcher"_s, u"Copy failed: %1"_s.arg(message));
                // Only a launch reports its end as a failed launch; a copy on its own is told
                // by its caller.
                if (isLaunching()) {
                    finishLaunch(false, message);
                } else {
                    m_status.setProgress(false, QString(), 0, 0);
                    updatePlayButton();
                }
                if (failed)
                    failed(message);
                return;
            }
            m_console.append(u"launcher"_s, u"Copied to %1"_s.arg(copy.folder));
            // The order matters: the attempt takes the copy, the window is asked to select it, and
            // only then does next run. Without an attempt, attemptInstance reads the selection, so
            // next would still see the pending instance if it ran before the signal.
            m_attempt.replaceInstance(copy);
            emit instanceCopied(copy.id);
            next();
        });
}

void PlayController::launchSelected()
{
    // A fake game skips the preparation but enters startGame like a real one, so the rest of the
    // road is the same.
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
        m_preparation = new PlayPreparation(&m_services.resolver, &m_services.installer,
                                            &m_services.java, this);
        // Set once for an object that attempts and re-downloads share, so the callback asks
        // isLaunching at each stage instead of remembering who started it.
        m_preparation->onStage = [this](PlayPreparation::Stage stage, const QString &line) {
            // Only the Java check of a launch names itself on the button.
            showLaunchStage(line,
                            isLaunching() && stage == PlayPreparation::Stage::CheckingJava);
        };
    }
    return *m_preparation;
}

void PlayController::preparePlay(PlayPreparation::Done done)
{
    preparation().start(attemptInstance(), m_services.modSets(), std::move(done));
}

bool PlayController::isPreparing() const
{
    // Null until the first preparation is asked for, which counts as not preparing.
    return m_preparation && m_preparation->isRunning();
}

void PlayController::startGame(bool ok, const PlayPreparation::Result &prepared,
                               const QString &error)
{
    if (!ok) {
        finishLaunch(false, error);
        return;
    }
    // Only the main instance updates this, and an empty version does not wipe the one known from
    // an earlier start.
    if (attemptInstance().isMain && !prepared.version.mcVersion.isEmpty())
        m_mainResolvedVersion = prepared.version.mcVersion;
    const Account player = m_attempt.active() ? m_attempt.account() : m_accounts.current();
    m_games.start(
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
    // m_staged remembers whose attempt it is, so switching the stage off cannot end a real one.
    // The staged attempt is ended directly and not through finishLaunch, which would show a
    // message, release a hold and emit attemptEnded.
    if (on && !isLaunching()) {
        m_staged = m_attempt.begin(m_selectedInstance(), m_accounts.current());
    } else if (!on && m_staged) {
        m_attempt.end();
        m_staged = false;
    }
}

void PlayController::finishLaunch(bool ok, const QString &message)
{
    // Ended first, because updatePlayButton below skips the button for as long as isLaunching is
    // true.
    m_attempt.end();
    m_status.setProgress(false, QString(), 0, 0);
    // The member is reset in the same step, so a hold is handed back once and the next attempt
    // starts from noHold.
    m_host.release(std::exchange(m_launchHold, BusyLocks::noHold));
    if (ok && !message.isEmpty())
        m_status.setStatus(message);
    updatePlayButton();
    if (ok) {
        m_console.setStatus(tr("Running"), successColor);
    } else {
        // Every failed attempt tells the player why, also when a stage gave no text.
        const QString text = message.isEmpty() ? tr("Couldn't start the game.") : message;
        m_status.showToast(text);
        m_console.setStatus(tr("Failed"), errorColor);
        m_console.append(u"launcher"_s, u"Launch failed: %1"_s.arg(text));
        // A text of 40 characters still fits the chip; one of 41 is replaced by the short form,
        // and its full wording is left to the toast and the console.
        m_status.setStatus(text.size() <= statusChipTextLimit ? text : tr("Launch failed"),
                           StatusKind::Error);
        m_console.showDrawer(true, true);
    }
    // Emitted last, so a listener that starts something new finds the attempt closed, the hold
    // released and the button up to date.
    emit attemptEnded();
}

bool PlayController::isInstanceRunning(const QString &instanceId) const
{
    if (m_games.aliveCountFor(instanceId) > 0)
        return true;
    // The attempt counts as running before its game is alive, which closes the gap between the
    // press and the start. The test for empty keeps an empty id from matching when no attempt
    // names an instance.
    const QString launching = m_attempt.instanceId();
    return !launching.isEmpty() && launching == instanceId;
}

void PlayController::followRunEnd()
{
    // The game that ended may have been the selected instance's: the button follows.
    updatePlayButton();
    if (m_games.anyAlive()) {
        m_status.setStatus(tr("Game running"), isInstanceRunning(m_selectedInstance().id)
                                                   ? StatusKind::Running
                                                   : StatusKind::Info);
    }
}

void PlayController::updatePlayButton()
{
    const Instances::Info &selected = m_selectedInstance();
    // During an attempt the subtitle names its stage and must not be overwritten. The signal below
    // still goes out, so the other views follow in either case.
    if (m_button && !isLaunching()) {
        const bool running = isInstanceRunning(selected.id);
        m_button->setRunning(running);
        if (running)
            setButtonSubtitle(selected.isMain ? QString() : selected.name);
        else
            setButtonSubtitle(playSubtitle());
    }
    emit runStateChanged();
}

void PlayController::followAccount()
{
    if (!isSignedIn(m_accounts.current()))
        setButtonSubtitle(tr("Sign in to play"));
    else if (!isLaunching())
        setButtonSubtitle(playSubtitle());
}

QString PlayController::playSubtitle() const
{
    const Account &account = m_accounts.current();
    if (!isSignedIn(account))
        return tr("Sign in to play");
    const Instances::Info &selected = m_selectedInstance();
    if (selected.isMain)
        return account.name;
    // Both names go in with one arg call, so a name that itself contains "%2" is not filled in a
    // second time.
    return tr("%1 · %2").arg(selected.name, account.name);
}

void PlayController::showInstallProgress(const QString &line, int done, int total)
{
    if (!isLaunching())
        return;
    // Multiplied in 64 bits, since 30000000 of 60000000 passes 3000000000 on its way to 50, more
    // than an int holds. The division rounds down, so 2 of 3 gives 66, and a total of zero or less
    // gives 0.
    const int percent = total <= 0 ? 0 : int(qint64(done) * 100 / total);
    setButtonSubtitle(tr("%1 %2%").arg(line).arg(percent));
}

void PlayController::showLaunchStage(const QString &line, bool onButton)
{
    m_status.setProgress(true, line, 0, 0);
    if (onButton)
        setButtonSubtitle(line);
}

void PlayController::setButtonSubtitle(const QString &subtitle)
{
    // The pointer is null before setButton and again once the window's widgets are destroyed. The
    // subtitle is a plain member, so the repaint has to be asked for.
    if (m_button) {
        m_button->subtitle = subtitle;
        m_button->update();
    }
}
