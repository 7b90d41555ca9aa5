#pragma once

#include "game/GameCommandLine.h"
#include "game/VersionResolver.h"
#include "mods/ModsManifest.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class GameProcess;
class ThreadHandoff;
struct Account;

// Runs one game: checks that it may start, brings the instance's mods folder in line with the
// mod set, gives a tagged run its own copy of the native libraries, builds the command line and
// starts Java as a child process with an argument vector (no shell ever sees it), then turns
// the game's merged output into lines and reports its end.
//
// Owned by the main window, one per started game; GUI thread. The process itself lives on a
// thread of its own (GameProcess), so neither its start nor its output holds the GUI thread;
// every signal and callback still comes on the GUI thread. The per-run settings (those of
// GameCommandLine and sessionTag) are written before launch(). The launch callback is called
// exactly once, before launch() returns, and modsLine before it. logLine carries each output
// line without its line end; exited follows the last line of the run, with the launcher idle
// again. Destroying a running launcher kills its game.
class GameLauncher : public QObject, public GameCommandLine
{
    Q_OBJECT

public:
    using Callback = std::function<void(bool ok, const QString &message)>;

    explicit GameLauncher(QObject *parent = nullptr);
    ~GameLauncher() override;

    // Tag of the run ("<launcher pid>-<run number>"); when set, the run gets its own natives copy.
    QString sessionTag;
    // The manifest of the mod set given to the launch, as the caller already read it; the mods
    // are placed from it. None: the launch reads the set's own.
    std::optional<ModsManifest> modSetManifest;
    // Without a mod set for the launch: the set in use elsewhere and the jars of the releases
    // held before it, taken out of the mods folder whoever placed them. None: only the jars the
    // record claims leave.
    std::optional<ModsManifest> setNotApplying;

    // modSetDir: the mod set chosen for the instance, empty for none; without one, the set's
    // jars that an earlier launch placed in the mods folder are taken out again. A set without a
    // readable manifest is passed over and the game starts without mod preparation.
    // HALVORAN_DRYRUN_LAUNCH logs the command line instead of starting it; HALVORAN_TEST_FAKE_GAME
    // names a shell script that tests start in place of Java.
    void launch(const VersionResolver::Result &version, const Account &account,
                const QString &javaPath, const QString &modSetDir, Callback done);
    // launch() for a window that must not wait: the mods preparation and the natives copy run on
    // the thread pool, the process starts on its own thread and its start is awaited through the
    // event loop. Same checks and
    // messages; done is called exactly once, later, on this object's thread (never after the
    // launcher is gone). The launcher counts as running from the call on.
    void launchInBackground(const VersionResolver::Result &version, const Account &account,
                            const QString &javaPath, const QString &modSetDir, Callback done);

    // HALVORAN_TEST_FAKE_GAME is set: a script stands in for Java, and the window skips the
    // session refresh and the preparation.
    static bool fakeGameMode();

    bool isRunning() const;
    // The game's operating-system process id, 0 when there is none.
    qint64 processId() const;
    // Ends the game at once; its end is then reported as usual. Nothing without a game.
    void kill();
    // Asks the game to close as its window's close box would, so it can save first; its end is
    // reported as usual. Nothing without a game.
    void terminate();

    // The per-run natives copy this launcher made and has not removed yet (a dry run and a
    // profile without main class leave theirs to the next start-up), else empty.
    QString sessionNativesDir() const { return m_sessionNativesDir; }

    // Removes the per-run natives folders that launchers no longer running left behind.
    static void cleanupStaleSessions();

Q_SIGNALS:
    void logLine(const QString &line);
    // Each line of the mods folder's preparation, with the mod set or without it (jars placed,
    // taken out and given back), in order; before the launch callback.
    void modsLine(const QString &line);
    void exited(int code);

private:
    // The files a start needs, made ready on any thread.
    struct PreparedFiles {
        QString modsError;     // why the mods folder could not be prepared; empty when it is ready
        QStringList modsNotes; // for modsLine
        QStringList managedJars;
        QString nativesDir;
        QString sessionDir; // this run's own natives copy, empty without a session tag
    };
    // What a start's files are made ready from: copies, so any thread may read them.
    struct FilesToPrepare {
        QString gameFolder;
        QString gameVersion;
        QString modSetDir; // empty: no mod set
        std::optional<ModsManifest> modSetManifest;
        std::optional<ModsManifest> setNotApplying;
        QString nativesDir;
        QString sessionDir; // empty: no natives copy of the run's own
    };
    // The files a start of version with the mod set of modSetDir needs, as the launcher's
    // settings have them now.
    FilesToPrepare filesToPrepare(const VersionResolver::Result &version,
                                  const QString &modSetDir) const;
    // Any thread: brings the mods folder in line and makes the run's natives copy.
    static PreparedFiles prepareFiles(const FilesToPrepare &wanted);
    // The refusals that need no disk work; empty when the launch may go on.
    QString refusal(const Account &account) const;
    // From prepared files to a started (wait) or starting process; done is called once.
    void startPrepared(const VersionResolver::Result &version, const Account &account,
                       const QString &javaPath, const PreparedFiles &files, bool wait,
                       Callback done);
    GameProcess *createProcess();
    // Forgets a process that never started.
    void dropProcess(GameProcess *process);
    void onFinished(GameProcess *process, int exitCode);
    void removeSessionNatives();

    GameProcess *m_process = nullptr;
    QString m_sessionNativesDir;
    bool m_preparing = false; // background preparation of a launch in flight
    std::shared_ptr<ThreadHandoff> m_handoff;
};
