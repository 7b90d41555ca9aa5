/*
 * A start passes through cheap refusal checks, then file preparation, then the process start.
 * launch() takes these steps in one blocking call, while launchInBackground() moves the file work
 * to the thread pool and returns through m_handoff to the launcher's thread, where both meet in
 * startPrepared(). m_preparing covers the time before a process exists and m_process the time
 * after, and together they keep a second start out. A failed start ends in dropProcess() and a
 * finished game in onFinished(); both release the process and the run's natives copy.
 */
#include "launch/GameLauncher.h"

#include "core/Account.h"
#include "core/EnvironmentVariables.h"
#include "core/FileTree.h"
#include "core/Paths.h"
#include "launch/GameProcess.h"
#include "launch/LaunchDryRun.h"
#include "launch/NativesSession.h"
#include "mods/ModPrepResult.h"
#include "mods/ModPreparation.h"
#include "mods/ModsManifest.h"
#include "net/ThreadHandoff.h"

#include <QDir>
#include <QThreadPool>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Bounds only the blocking start of launch(); the background path waits for a signal and has no
// limit of its own.
constexpr int startTimeoutMs = 15000;

} // namespace

bool GameLauncher::fakeGameMode()
{
    // Being set is enough: a variable with an empty value turns the mode on too.
    return qEnvironmentVariableIsSet(EnvironmentVariables::testFakeGame);
}

GameLauncher::GameLauncher(QObject *parent)
    : QObject(parent)
    , m_handoff(ThreadHandoff::create(this))
{
}

GameLauncher::~GameLauncher()
{
    // A background preparation still in flight is dropped; its natives copy goes at next start.
    m_handoff->close();
    if (!m_process)
        return;
    // The game ends with its launcher and takes its natives copy along; no end is reported.
    m_process->disconnect(this);
    // Deleted here and not left to the QObject parent, because the destructor waits for the killed
    // child. The natives folder below is then removed after that wait, when the game should no
    // longer hold its libraries open.
    delete m_process;
    m_process = nullptr;
    removeSessionNatives();
}

QString GameLauncher::refusal(const Account &account) const
{
    if (isRunning())
        return tr("Game is already running.");
    if (!account.hasValidMinecraftToken())
        return tr("Sign in first (Minecraft token missing or expired).");
    return {};
}

GameLauncher::FilesToPrepare GameLauncher::filesToPrepare(const VersionResolver::Result &version,
                                                          const QString &modSetDir) const
{
    // Reads the launcher's settings, so it runs on the launcher's thread before any pool work
    // begins. With versionId "1.20.1" and sessionTag "4711-2", nativesDir ends in "/1.20.1" and
    // sessionDir in "/1.20.1.sess4711-2"; without a tag sessionDir stays empty and the shared
    // folder is used.
    return {
        .gameFolder = effectiveGameDir(),
        .gameVersion = version.mcVersion,
        .modSetDir = modSetDir,
        .modSetManifest = modSetManifest,
        .setNotApplying = setNotApplying,
        .nativesDir = Paths::nativesDir() + u'/' + version.versionId,
        .sessionDir =
            sessionTag.isEmpty() ? QString() : sessionNativesPath(version.versionId, sessionTag),
    };
}

GameLauncher::PreparedFiles GameLauncher::prepareFiles(const FilesToPrepare &wanted)
{
    PreparedFiles files;
    QDir().mkpath(wanted.gameFolder);
    // The caller's manifest wins over the one on disk. If neither is there, modSet stays empty
    // although modSetDir is set, so neither branch below touches the mods folder and mods stays
    // empty, which counts as success.
    std::optional<ModsManifest> modSet = wanted.modSetManifest;
    if (!modSet && !wanted.modSetDir.isEmpty()) {
        ModsManifest read;
        if (ModsManifest::load(wanted.modSetDir, &read))
            modSet = std::move(read);
    }
    const QString modsDir = wanted.gameFolder + u"/mods"_s;
    std::optional<ModPrepResult> mods;
    if (wanted.modSetDir.isEmpty()) {
        // The set's jars from a launch with the set (before a change of game version, say)
        // would load into a game they were not made for.
        mods = withdrawSetMods(modsDir, wanted.gameVersion,
                               wanted.setNotApplying ? &*wanted.setNotApplying : nullptr);
    } else if (modSet) {
        QDir().mkpath(modsDir);
        mods = prepareGameMods(modsDir, *modSet, modSetModsDir(wanted.modSetDir));
    }
    if (mods) {
        files.modsNotes = mods->log;
        files.modsNotes.removeAll(mods->error); // said by the launch's failure
        // Leaves before the natives copy is made, so a failed mod preparation has no session
        // folder to clean up.
        if (!mods->ok) {
            files.modsError = mods->error;
            return files;
        }
    }
    // Both are tested because the caller may have set modSetManifest while launching without a mod
    // set.
    if (modSet && !wanted.modSetDir.isEmpty())
        files.managedJars = managedModJars(modsDir);
    files.nativesDir = wanted.nativesDir;
    if (!wanted.sessionDir.isEmpty()) {
        // The copy does not overwrite existing files, so a folder left under the same tag has to
        // go first or its old libraries would stay in use.
        FileTree::removeTree(wanted.sessionDir);
        copyDirectoryRecursively(wanted.nativesDir, wanted.sessionDir);
        files.nativesDir = wanted.sessionDir;
        files.sessionDir = wanted.sessionDir;
    }
    return files;
}

void GameLauncher::launch(const VersionResolver::Result &version, const Account &account,
                          const QString &javaPath, const QString &modSetDir, Callback done)
{
    if (const QString refused = refusal(account); !refused.isEmpty()) {
        done(false, refused);
        return;
    }
    const PreparedFiles files = prepareFiles(filesToPrepare(version, modSetDir));
    startPrepared(version, account, javaPath, files, true, std::move(done));
}

void GameLauncher::launchInBackground(const VersionResolver::Result &version,
                                      const Account &account, const QString &javaPath,
                                      const QString &modSetDir, Callback done)
{
    if (const QString refused = refusal(account); !refused.isEmpty()) {
        // Queued so that done never runs inside this call, as the caller may still be setting up
        // its own state. Destroying the launcher first drops the call.
        QMetaObject::invokeMethod(
            this, [done = std::move(done), refused] { done(false, refused); },
            Qt::QueuedConnection);
        return;
    }
    // Set before the work is queued, so a second launch in the meantime is refused as already
    // running.
    m_preparing = true;
    // The task works on copies, and prepareFiles() is static, so the pool thread reads no launcher
    // member. The wanted files are computed while the lambda is built, still on the calling
    // thread; later changes to the settings do not reach them. The shared handoff stays valid even
    // if the launcher goes first.
    QThreadPool::globalInstance()->start([this, handoff = m_handoff,
                                          wanted = filesToPrepare(version, modSetDir), version,
                                          account, javaPath, done] {
        const PreparedFiles files = prepareFiles(wanted);
        handoff->deliver([this, files, version, account, javaPath, done] {
            // Cleared before startPrepared(), so that a done reporting failure finds the launcher
            // idle and may launch again.
            m_preparing = false;
            startPrepared(version, account, javaPath, files, false, done);
        });
    });
}

void GameLauncher::startPrepared(const VersionResolver::Result &version, const Account &account,
                                 const QString &javaPath, const PreparedFiles &files, bool wait,
                                 Callback done)
{
    // Sent before the error check, so the notes also reach the listener when the preparation
    // failed.
    for (const QString &line : files.modsNotes)
        Q_EMIT modsLine(line);
    if (!files.modsError.isEmpty()) {
        done(false, tr("Couldn't prepare Halvoran mods: %1").arg(files.modsError));
        return;
    }
    // From here on removeSessionNatives() knows the folder, so a process that fails to start takes
    // its copy along.
    if (!files.sessionDir.isEmpty())
        m_sessionNativesDir = files.sessionDir;

    const QStringList arguments =
        buildLaunchArgs(version, account, files.nativesDir, files.managedJars);
    // The fake game does not use the Java arguments, so it may run with a profile that names no
    // main class.
    if (version.profile.value("mainClass"_L1).toString().isEmpty() && !fakeGameMode()) {
        done(false, tr("Profile has no mainClass"));
        return;
    }
    // Reported with ok false, because no process exists afterwards and no exited signal will
    // follow. This is tested before the fake game, so with both variables set nothing is started.
    if (qEnvironmentVariableIsSet(EnvironmentVariables::dryRunLaunch)) {
        logDryRun(javaPath, arguments, account.accessToken);
        done(false, u"dry run"_s);
        return;
    }

    const bool fake = fakeGameMode();
    GameProcess::Command command;
    command.workingDir = effectiveGameDir();
    command.program = fake ? u"/bin/sh"_s : javaPath;
    // The shell takes the first entry as the script to run; the script then sees the game folder
    // as $1, the account name as $2 and the natives folder as $3.
    command.arguments =
        fake ? QStringList{QString::fromUtf8(qgetenv(EnvironmentVariables::testFakeGame)),
                           command.workingDir, account.name, files.nativesDir}
             : arguments;
    GameProcess *process = createProcess();
    if (!wait) {
        // Both outcomes are connected before start(), and each holds its own copy of done.
        // GameProcess emits one of the two signals per start, so done runs once.
        connect(process, &GameProcess::started, this, [done] { done(true, QString()); });
        connect(process, &GameProcess::startFailed, this,
                [this, process, done](const QString &text) {
                    dropProcess(process);
                    done(false, tr("Failed to start Java: %1").arg(text));
                });
        process->start(command);
        return;
    }
    QString text;
    // The blocking start emits neither started nor startFailed, so done is called from here.
    // Output and the end of the game still arrive as signals, once the event loop runs again.
    if (!process->startAndWait(command, startTimeoutMs, &text)) {
        dropProcess(process);
        done(false, tr("Failed to start Java: %1").arg(text));
        return;
    }
    done(true, QString());
}

GameProcess *GameLauncher::createProcess()
{
    auto *process = new GameProcess(this);
    connect(process, &GameProcess::linesRead, this, [this](const QStringList &lines) {
        for (const QString &line : lines)
            Q_EMIT logLine(line);
    });
    connect(process, &GameProcess::finished, this,
            [this, process](int exitCode) { onFinished(process, exitCode); });
    // Set before the process is started, so isRunning() holds during the start and kill() can
    // already reach it.
    m_process = process;
    return process;
}

void GameLauncher::dropProcess(GameProcess *process)
{
    // Disconnected first so that no late signal of this process is taken for a game's end.
    // Deletion is deferred because the background path comes here from the process's own
    // startFailed signal.
    process->disconnect(this);
    process->deleteLater();
    if (m_process == process)
        m_process = nullptr;
    removeSessionNatives();
}

bool GameLauncher::isRunning() const
{
    return m_preparing || m_process != nullptr;
}

qint64 GameLauncher::processId() const
{
    // Also 0 while a background start is pending, since the id is known only once the child has
    // started; isRunning() is already true then.
    return m_process ? m_process->processId() : 0;
}

void GameLauncher::kill()
{
    // During background preparation there is no process yet, so the call has no effect and the
    // start still follows.
    if (m_process)
        m_process->kill();
}

void GameLauncher::terminate()
{
    if (m_process)
        m_process->terminate();
}

void GameLauncher::cleanupStaleSessions()
{
    removeStaleSessionFolders(Paths::nativesDir());
}

void GameLauncher::onFinished(GameProcess *process, int exitCode)
{
    // Idle again before anyone hears of the end, so a receiver may start the next game.
    process->disconnect(this);
    process->deleteLater();
    if (m_process == process)
        m_process = nullptr;
    removeSessionNatives();
    // Emitted last, with the process forgotten and the natives copy already handled, so nothing
    // here can disturb a game that a receiver starts.
    Q_EMIT exited(exitCode);
}

void GameLauncher::removeSessionNatives()
{
    // The empty check keeps an empty path from removeTree(), and clearing the path afterwards
    // makes a repeated call do nothing.
    if (m_sessionNativesDir.isEmpty())
        return;
    FileTree::removeTree(m_sessionNativesDir);
    m_sessionNativesDir.clear();
}
