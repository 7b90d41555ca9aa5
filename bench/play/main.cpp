// play: one Play of the main instance the way the window runs it, against fake-services serving
// the service fixtures with the fake game's jars on a real JVM: the choice of the synced mod set
// (which names the game and loader versions), the resolve, the install and the Java check, then
// the mods preparation on the chosen set and the start of the game process. Prints the wall time
// from Play to the game's first output line, into an empty data folder and again into the
// installed one, and the longest the GUI thread was held meanwhile (goal: 50 ms).
#include "../BenchFigures.h"
#include "bench/StallMonitor.h"
#include "core/Account.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "game/GameInstaller.h"
#include "game/JavaRuntime.h"
#include "launch/GameLauncher.h"
#include "launch/NativesSession.h"
#include "mods/HalvoranModSync.h"
#include "launch/PlayPreparation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct PlayFigures {
    bool ok = false;
    QString error;
    double preparedMs = 0;   // Play to the end of the Java check
    double startedMs = 0;    // Play to the game process running
    double firstLineMs = 0;  // Play to the game's first line
    double longestStallMs = 0;
    double longestStallAtMs = 0; // when it ended, since Play
};

// Runs the event loop until done() or the time-out; false on the time-out.
bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    return done();
}

PlayFigures play(QNetworkAccessManager &network, const HalvoranModSync &sync,
                 const Account &account)
{
    VersionResolver resolver(&network);
    GameInstaller installer(&network);
    JavaRuntime java(&network);
    PlayPreparation preparation(&resolver, &installer, &java);
    GameLauncher launcher;
    launcher.sessionTag = u"%1-1"_s.arg(QCoreApplication::applicationPid());

    Instances::Info instance;
    instance.id = Instances::mainId();
    instance.isMain = true;
    PlayPreparation::ModSetSource modSets;
    modSets.available = true;
    modSets.appSetDir = sync.appSetDir();
    modSets.dataDir = sync.dataDir();

    PlayFigures figures;
    bool ended = false;
    bool exited = false;
    StallMonitor stalls;
    QElapsedTimer clock;
    const auto fail = [&](const QString &error) {
        figures.error = error;
        ended = true;
    };
    QObject::connect(&launcher, &GameLauncher::logLine, &launcher, [&] {
        if (figures.firstLineMs == 0) {
            figures.firstLineMs = clock.nsecsElapsed() / 1e6;
            figures.longestStallMs = stalls.longestStallMs();
            figures.longestStallAtMs = stalls.longestStallAtMs();
            stalls.stop();
            figures.ok = true;
            ended = true;
        }
    });
    QObject::connect(&launcher, &GameLauncher::exited, &launcher, [&] { exited = true; });

    stalls.start();
    clock.start();
    preparation.start(instance, modSets, [&](bool ok, const PlayPreparation::Result &prepared,
                                             const QString &error) {
        if (!ok)
            return fail(error);
        figures.preparedMs = clock.nsecsElapsed() / 1e6;
        launcher.modSetManifest = prepared.modSet;
        launcher.launchInBackground(prepared.version, account, prepared.javaPath, prepared.modSetDir,
                                    [&](bool started, const QString &message) {
                                        if (!started)
                                            return fail(message);
                                        figures.startedMs = clock.nsecsElapsed() / 1e6;
                                    });
    });
    if (!runUntil([&] { return ended; }, 600000) && figures.error.isEmpty())
        figures.error = u"timed out"_s;
    stalls.stop();
    if (figures.ok && !runUntil([&] { return exited; }, 120000))
        launcher.kill();
    return figures;
}

QString describe(const PlayFigures &figures)
{
    if (!figures.ok)
        return u"failed: "_s + figures.error;
    return u"first game line %1 ms (prepared %2 ms, game started %3 ms); longest GUI-thread "
           u"stall %4 ms, ending at %5 ms (goal <= 50 ms)"_s.arg(figures.firstLineMs, 0, 'f', 0)
        .arg(figures.preparedMs, 0, 'f', 0)
        .arg(figures.startedMs, 0, 'f', 0)
        .arg(figures.longestStallMs, 0, 'f', 1)
        .arg(figures.longestStallAtMs, 0, 'f', 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    // The fake game's jars first: the copy keeps existing files.
    const QString served = work.filePath(u"served"_s);
    copyDirectoryRecursively(QStringLiteral(HALVORAN_BENCH_FAKE_GAME_SERVED), served);
    copyDirectoryRecursively(QStringLiteral(HALVORAN_BENCH_SERVICE_FIXTURES), served);

    QProcess services;
    services.setProgram(QStringLiteral(HALVORAN_BENCH_FAKE_SERVICES));
    services.setArguments({u"--root"_s, served, u"--quiet"_s});
    services.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    services.start();
    QByteArray first;
    while (services.waitForReadyRead(10000)) {
        first += services.readAll();
        if (first.contains('\n'))
            break;
    }
    if (!first.startsWith("FAKE_SERVICES ")) {
        printLine(u"fake-services did not start"_s);
        return 1;
    }
    const QByteArray base = first.mid(14, first.indexOf('\n') - 14).trimmed();
    qputenv("HALVORAN_SERVICES_BASE", base);
    qputenv("HALVORAN_MODS_MANIFEST_URL", base + "/halvoran/mods/mods-manifest.json");
    qunsetenv("HALVORAN_TEST_FAKE_GAME");
    Paths::setDataDir(work.filePath(u"data"_s));

    QNetworkAccessManager network;
    HalvoranModSync sync(&network, Paths::dataDir(), QString());
    std::optional<bool> synced;
    QObject::connect(&sync, &HalvoranModSync::finished, &sync,
                     [&](bool ok) { synced = ok; });
    sync.check();
    if (!runUntil([&] { return synced.has_value(); }, 120000) || !*synced) {
        printLine(u"the mod set did not sync"_s);
        return 1;
    }

    Account account;
    account.uuid = u"0123456789abcdef0123456789abcdef"_s;
    account.name = u"Player"_s;
    account.accessToken = u"bench-token"_s;
    account.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(3600);

    printLine(u"play, empty data folder: "_s + describe(play(network, sync, account)));
    printLine(u"play, installed:         "_s + describe(play(network, sync, account)));
    services.terminate();
    services.waitForFinished(5000);
    return 0;
}
