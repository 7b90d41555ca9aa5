#pragma once

#include "core/Account.h"
#include "launch/PlayPreparation.h"
#include "ui/logic/BusyLocks.h"
#include "ui/logic/LaunchAttempt.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class AccountsController;
class ConsoleController;
class GameInstaller;
class GamesController;
class JavaRuntime;
class MicrosoftAuth;
class PlayButton;
class StatusController;
class VersionResolver;

// The road from a Play press to a running game: the guards, the session refresh, the copy of an
// instance from the previous launcher, the preparation, the start, and the one end of every
// attempt. It owns the attempt under way (its instance and account) and the Play button's
// state; the runs it starts belong to the GamesController it is given.
//
// Reports through the status and console controllers; an attempt holds the window's buttons
// through its Host; what else only the window can do (the rail and the pages, the account's place
// in the top bar, selecting an instance) it asks for through its signals. None of the objects it is
// given is owned. All of them, and all that its functions read, outlive it (the main window
// declares them before this controller), except the Play button, which goes with the window's
// widgets first. GUI thread only.
class PlayController : public QObject
{
    Q_OBJECT

public:
    // The game services a preparation uses.
    struct GameServices {
        VersionResolver &resolver;
        GameInstaller &installer;
        JavaRuntime &java;
        // The mod sets a preparation chooses from, read when it starts.
        std::function<PlayPreparation::ModSetSource()> modSets;
    };

    // What the controller asks of the window.
    struct Host {
        // Each attempt takes a hold of its own on the window's buttons and lets go of it at its
        // end; it has no words, its progress speaks for it.
        std::function<BusyLocks::Hold(const QString &words)> hold;
        std::function<void(BusyLocks::Hold hold)> release;
        // Why a Play of the instance must wait for work on its files; empty when it need not.
        std::function<QString(const Instances::Info &instance)> filesBusy;
    };

    // selectedInstance reads the window's selected instance, which an attempt starts from.
    PlayController(AccountsController &accounts, MicrosoftAuth &auth, GameServices services,
                   GamesController &games, StatusController &status, ConsoleController &console,
                   std::function<const Instances::Info &()> selectedInstance, Host host,
                   QObject *parent = nullptr);
    ~PlayController() override;

    // The Play button the controller keeps up to date; null until the window has built it.
    void setButton(PlayButton *button);

    // Ignored during an attempt or while the selected instance runs; refused with its reason
    // while the launcher closes or the game's files are busy, signed in or not; else asks for a
    // sign-in first.
    void onPlay();
    // Starts an attempt for the selected instance, unless one is under way, it runs, or the
    // attempt is refused as onPlay refuses it.
    void beginLaunch();
    // Copies the attempt's (else the selected) instance from the previous launcher and has the
    // copy selected, then runs next; failed, when given, runs with the reason after a failed
    // copy (which ends the attempt, if there is one). One copy at a time: while one runs,
    // another call fails at once.
    void copyPendingThen(std::function<void()> next,
                         std::function<void(const QString &error)> failed = {});
    // A copy from the previous launcher runs; Play, Copy now, deletion and the options wait.
    bool isCopyingPending() const { return m_copying; }
    // Prepares the attempt's (else the selected) instance for a start.
    void preparePlay(PlayPreparation::Done done);

    bool isLaunching() const { return m_attempt.active(); }
    // The attempt under way, whose refusals guard selection and account changes.
    const LaunchAttempt &attempt() const { return m_attempt; }
    // A live run of the instance, or an attempt of it under way.
    bool isInstanceRunning(const QString &instanceId) const;
    // The game files are being prepared, for an attempt or a re-download.
    bool isPreparing() const;

    // The Play button for the selected instance: running look, or the subtitle to play it.
    void updatePlayButton();
    // The subtitle follows a change of the account, unless an attempt names its stage.
    void followAccount();
    QString playSubtitle() const;
    // An installer progress line on the button during an attempt.
    void showInstallProgress(const QString &line, int done, int total);
    // The screenshot tours' staged start: on, the selected instance shows as being launched
    // though nothing runs; off ends that quietly. Ignored while a real attempt is under way.
    void stageLaunch(bool on);
    // The game version the main instance was last resolved to, empty before.
    QString mainResolvedVersion() const { return m_mainResolvedVersion; }

Q_SIGNALS:
    // The attempt is over and told; changes it refused may happen now.
    void attemptEnded();
    // A copy from the previous launcher began (true) or ended (false).
    void copyingChanged(bool copying);
    // An attempt began or the Play button changed: the rail and the instance page follow.
    void runStateChanged();
    // The attempt refreshed the player's session, which the accounts controller now holds.
    void sessionRefreshed(const Account &refreshed);
    // An instance was copied from the previous launcher as instanceId: list and select it.
    void instanceCopied(const QString &instanceId);

private:
    // Whether a Play of the instance must wait (the launcher closes, game files are downloaded
    // or copied, a file of it is on its way into the trash), told in a toast.
    bool refuseLaunch(const Instances::Info &instance);
    // After the session check: the copy of a pending instance, then the preparation.
    void continueLaunch();
    // Prepares and starts the attempt's instance.
    void launchSelected();
    // The continuation of the preparation: with ok the game starts as a new run.
    void startGame(bool ok, const PlayPreparation::Result &prepared, const QString &error);
    // The end of every attempt: the task bar goes, the button follows; a failure is told.
    void finishLaunch(bool ok, const QString &message);
    // A run's game ended: the button follows and, while other games run, the status says so,
    // as running when the selected instance is among them.
    void followRunEnd();
    // The instance an attempt works on, else the selected one.
    const Instances::Info &attemptInstance() const;
    // A stage of the attempt on the task bar and, when onButton, as the Play button's subtitle.
    void showLaunchStage(const QString &line, bool onButton);
    void setButtonSubtitle(const QString &subtitle);
    PlayPreparation &preparation();

    AccountsController &m_accounts;
    MicrosoftAuth &m_auth;
    GameServices m_services;
    GamesController &m_games;
    StatusController &m_status;
    ConsoleController &m_console;
    std::function<const Instances::Info &()> m_selectedInstance;
    Host m_host;
    BusyLocks::Hold m_launchHold = BusyLocks::noHold;
    QPointer<PlayButton> m_button; // the window's, which goes first
    LaunchAttempt m_attempt;
    bool m_copying = false;
    bool m_staged = false; // the attempt is stageLaunch's
    QString m_mainResolvedVersion;
    // Shared by the attempts and the re-download; made on first use.
    PlayPreparation *m_preparation = nullptr;
};
