#include "launch/GameLauncher.h"

#include "core/Account.h"
#include "core/Paths.h"
#include "launch/LaunchDryRun.h"
#include "launch/NativesSession.h"
#include "mods/ModPrepResult.h"
#include "mods/ModPreparation.h"
#include "mods/ModsManifest.h"

#include <QDir>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

constexpr int startTimeoutMs = 15000;
// Long enough for a killed JVM to be gone, short enough not to hang a closing window.
constexpr int killWaitMs = 5000;

bool fakeGameMode()
{
    return qEnvironmentVariableIsSet("HALVORAN_TEST_FAKE_GAME");
}

QString decodedLine(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).trimmed();
}

} // namespace

GameLauncher::GameLauncher(QObject *parent)
    : QObject(parent)
{
}

GameLauncher::~GameLauncher()
{
    if (!m_process)
        return;
    // The game ends with its launcher and takes its natives copy along; no end is reported.
    m_process->disconnect(this);
    m_process->kill();
    m_process->waitForFinished(killWaitMs);
    removeSessionNatives();
}

void GameLauncher::launch(const VersionResolver::Result &version, const Account &account,
                          const QString &javaPath, const QString &modSetDir, Callback done)
{
    if (isRunning()) {
        done(false, tr("Game is already running."));
        return;
    }
    if (!account.hasValidMinecraftToken()) {
        done(false, tr("Sign in first (Minecraft token missing or expired)."));
        return;
    }
    const QString gameFolder = effectiveGameDir();
    QDir().mkpath(gameFolder);

    QStringList managedJars;
    ModsManifest modSet;
    if (!modSetDir.isEmpty() && ModsManifest::load(modSetDir, &modSet)) {
        const QString modsDir = gameFolder + u"/mods"_s;
        QDir().mkpath(modsDir);
        if (!prepareGameMods(modsDir, modSet, modSetModsDir(modSetDir)).ok) {
            done(false, tr("Couldn't prepare Halvoran mods."));
            return;
        }
        managedJars = managedModJars(modsDir);
    }

    QString nativesDir = Paths::nativesDir() + u'/' + version.versionId;
    if (!sessionTag.isEmpty()) {
        const QString sessionDir = sessionNativesPath(version.versionId, sessionTag);
        QDir(sessionDir).removeRecursively();
        copyDirectoryRecursively(nativesDir, sessionDir);
        m_sessionNativesDir = sessionDir;
        nativesDir = sessionDir;
    }

    const QStringList arguments = buildLaunchArgs(version, account, nativesDir, managedJars);
    if (version.profile.value("mainClass"_L1).toString().isEmpty() && !fakeGameMode()) {
        done(false, tr("Profile has no mainClass"));
        return;
    }
    if (qEnvironmentVariableIsSet("HALVORAN_DRYRUN_LAUNCH")) {
        logDryRun(javaPath, arguments, account.accessToken);
        done(false, u"dry run"_s);
        return;
    }

    QString error;
    const bool started = fakeGameMode()
                             ? start(u"/bin/sh"_s,
                                     {QString::fromUtf8(qgetenv("HALVORAN_TEST_FAKE_GAME")),
                                      gameFolder, account.name, nativesDir},
                                     gameFolder, &error)
                             : start(javaPath, arguments, gameFolder, &error);
    if (!started) {
        removeSessionNatives();
        done(false, tr("Failed to start Java: %1").arg(error));
        return;
    }
    done(true, QString());
}

bool GameLauncher::start(const QString &program, const QStringList &arguments,
                         const QString &workingDir, QString *error)
{
    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setWorkingDirectory(workingDir);
    connect(process, &QProcess::readyRead, this, [this, process] { emitCompleteLines(process); });
    connect(process, &QProcess::finished, this,
            [this, process](int exitCode) { onFinished(process, exitCode); });
    m_process = process;
    process->start(program, arguments, QIODevice::ReadWrite);
    if (process->waitForStarted(startTimeoutMs))
        return true;
    *error = process->errorString();
    process->disconnect(this);
    process->deleteLater();
    m_process = nullptr;
    return false;
}

bool GameLauncher::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 GameLauncher::processId() const
{
    return m_process ? m_process->processId() : 0;
}

void GameLauncher::kill()
{
    if (m_process)
        m_process->kill();
}

void GameLauncher::cleanupStaleSessions()
{
    removeStaleSessionFolders(Paths::nativesDir());
}

void GameLauncher::emitCompleteLines(QProcess *process)
{
    while (process->canReadLine())
        Q_EMIT logLine(decodedLine(process->readLine()));
}

void GameLauncher::onFinished(QProcess *process, int exitCode)
{
    emitCompleteLines(process);
    if (const QByteArray rest = process->readAll().trimmed(); !rest.isEmpty())
        Q_EMIT logLine(decodedLine(rest));
    // Idle again before anyone hears of the end, so a receiver may start the next game.
    process->deleteLater();
    if (m_process == process)
        m_process = nullptr;
    removeSessionNatives();
    Q_EMIT exited(exitCode);
}

void GameLauncher::removeSessionNatives()
{
    if (m_sessionNativesDir.isEmpty())
        return;
    QDir(m_sessionNativesDir).removeRecursively();
    m_sessionNativesDir.clear();
}
