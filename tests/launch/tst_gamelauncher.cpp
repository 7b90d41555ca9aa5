// The game started for real: 1.20.1 with Fabric resolved, installed and given its Java through
// fake-services, which serves the fake game's jars in place of the client and loader jars; the
// fake game reports how it was started. Also the dry run, the refusals, and the guarantee that
// the access token reaches no log line of this whole suite.
#include "FakeServicesProcess.h"
#include "FileSizeLimit.h"
#include "InstalledGame.h"
#include "LogCapture.h"
#include "ModJar.h"
#include "ModWorld.h"
#include "ServiceWorld.h"
#include "TestEnvironment.h"
#include "core/Account.h"
#include "core/Paths.h"
#include "launch/GameLauncher.h"
#include "launch/NativesSession.h"
#include "launch/PlayVersionChoice.h"
#include "mods/ModPrepResult.h"
#include "mods/ModsManifest.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <cerrno>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString runTag(int run)
{
    return u"%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(run);
}

// What one launch reported, in order: "line <text>" per logLine, then "exited <code>".
struct LaunchRecord {
    std::optional<bool> ok;
    QString message;
    QStringList events;
    bool heardOffTheMainThread = false; // the answer, a line or the end came on another thread

    void hear()
    {
        heardOffTheMainThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
    }

    bool ended() const { return !events.isEmpty() && events.last().startsWith("exited "_L1); }
    // The text of the first line that starts with prefix, without the prefix.
    QString value(const QString &prefix) const
    {
        for (const QString &event : events) {
            if (event.startsWith(u"line "_s + prefix))
                return event.mid(5 + prefix.size());
        }
        return u"<no such line>"_s;
    }
};

// background: through launchInBackground, whose answer the caller waits for.
void launchRecorded(GameLauncher &launcher, const VersionResolver::Result &version,
                    const Account &account, const QString &javaPath, const QString &modSetDir,
                    LaunchRecord &record, bool background = false)
{
    QObject::connect(&launcher, &GameLauncher::logLine, &launcher, [&record](const QString &line) {
        qInfo("GAME %s", qPrintable(line));
        record.hear();
        record.events.append(u"line "_s + line);
    });
    QObject::connect(&launcher, &GameLauncher::exited, &launcher, [&record](int code) {
        record.hear();
        record.events.append(u"exited "_s + QString::number(code));
    });
    const auto answer = [&record](bool ok, const QString &message) {
        QVERIFY(!record.ok.has_value());
        record.hear();
        record.ok = ok;
        record.message = message;
    };
    if (!background) {
        launcher.launch(version, account, javaPath, modSetDir, answer);
        return;
    }
    launcher.launchInBackground(version, account, javaPath, modSetDir, answer);
    // The window's thread goes on at once; the answer comes through the event loop.
    QVERIFY(!record.ok.has_value());
}

// A small version whose classpath is two libraries, one of them missing, and the client jar.
VersionResolver::Result smallVersion(const TestEnvironment &environment, bool withMainClass)
{
    environment.writeFile(u"data/libraries/org/present/lib/1/lib-1.jar"_s, "jar");
    environment.writeFile(u"data/versions/small-1/small-1.jar"_s, "jar");
    VersionResolver::Result version;
    version.mcVersion = u"1.20.1"_s;
    version.versionId = u"small-1"_s;
    version.profile = QJsonDocument::fromJson(R"({
        "libraries": [{"name": "org.present:lib:1"}, {"name": "org.missing:lib:1"}],
        "arguments": {"game": ["--accessToken", "${auth_access_token}",
                               "--session=token:${auth_access_token}:${auth_uuid}"]}
    })")
                          .object();
    if (withMainClass)
        version.profile["mainClass"_L1] = u"Main"_s;
    return version;
}

} // namespace

class GameLauncherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_log = std::make_unique<LogCapture>();
        m_environment = std::make_unique<TestEnvironment>();
        Paths::setDataDir(m_environment->dataDir());

        m_services.startWorld(*m_environment);
        if (QTest::currentTestFailed())
            return;
        QNetworkAccessManager manager;
        installFabricGame(manager, u"1.20.1"_s, m_game);
        if (QTest::currentTestFailed())
            return;

        m_account.uuid = u"0123456789abcdef0123456789abcdef"_s;
        m_account.name = u"Player"_s;
        m_account.accessToken = u"tok-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_account.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(3600);

        // The maker's mod set as the window gets it: synced from the service fixtures.
        m_environment->set("HALVORAN_MODS_MANIFEST_URL",
                           qgetenv("HALVORAN_SERVICES_BASE") + "/halvoran/mods/mods-manifest.json");
        syncModSet(manager, m_modSetDir);
        if (QTest::currentTestFailed())
            return;
        // The same set without its jars cannot be prepared.
        m_environment->writeFile(u"incomplete/mods-manifest.json"_s,
                                 fileContent(modsManifestPath(m_modSetDir)));
    }

    void init()
    {
        for (const char *name :
             {"HALVORAN_DRYRUN_LAUNCH", "HALVORAN_TEST_EXTRA_GAME_ARGS", "HALVORAN_TEST_FAKE_GAME"})
            m_environment->unset(name);
    }

    // The token may reach the game, never a log line.
    void cleanupTestCase()
    {
        QVERIFY(!m_log->lines().isEmpty());
        QCOMPARE(m_log->findAny({m_account.accessToken}), QString());
        m_log.reset();
        m_environment.reset();
    }

    void fakeGameReportsItsStart()
    {
        m_environment->set("HALVORAN_TEST_EXTRA_GAME_ARGS", "--fake-exit 3");
        GameLauncher launcher;
        launcher.setJvmOptions(256, 512, {u"-Xss2M"_s});
        launcher.sessionTag = runTag(1);
        LaunchRecord record;
        launchRecorded(launcher, m_game.version, m_account, m_game.javaPath, m_modSetDir, record);
        QVERIFY2(record.ok.value_or(false), qPrintable(record.message));
        QVERIFY(launcher.isRunning());
        QVERIFY(launcher.processId() > 0);
        const QString session = sessionNativesPath(m_game.version.versionId, runTag(1));
        QCOMPARE(launcher.sessionNativesDir(), session);

        QVERIFY(QTest::qWaitFor([&] { return record.ended(); }, 60000));
        QCOMPARE(record.events.last(), u"exited 3"_s);
        QCOMPARE(record.events.at(record.events.size() - 2),
                 u"line FAKEGAME last line without end"_s);
        QVERIFY(record.events.contains(u"line FAKEGAME windows line end"_s));
        for (const QString &event : std::as_const(record.events)) {
            QVERIFY2(event == event.trimmed() && !event.contains(u'\r'), qPrintable(event));
            QVERIFY(!event.contains(m_account.accessToken));
        }

        QCOMPARE(record.value(u"FAKEGAME main="_s),
                 u"net.fabricmc.loader.impl.launch.knot.KnotClient"_s);
        const QString modsDir = Paths::defaultGameDir() + u"/mods"_s;
        const QStringList managed = managedModJars(modsDir);
        QCOMPARE(managed.size(), 1);
        QVERIFY(managed.first().endsWith("/halvoran-client-1.4.0.jar"_L1));
        QCOMPARE(record.value(u"FAKEGAME addMods="_s), managed.join(Platform::pathListSeparator()));
        QCOMPARE(record.value(u"FAKEGAME mods-listing="_s),
                 u"fabric-api-0.141.6+1.21.11.jar,lithium-fabric-0.18.1+mc1.21.11.jar,"
                 u"sodium-fabric-0.6.13+mc1.21.11.jar"_s);
        QCOMPARE(
            record.value(u"FAKEGAME classpath "_s),
            u"entries=%1 missing=0"_s.arg(GameLauncher::buildClasspath(m_game.version).size()));
        QCOMPARE(record.value(u"FAKEGAME gameDir="_s), Paths::defaultGameDir());
        QCOMPARE(record.value(u"FAKEGAME natives="_s), session);
        const QStringList natives =
            filesBelow(Paths::nativesDir() + u'/' + m_game.version.versionId);
        QVERIFY(!natives.isEmpty());
        QCOMPARE(record.value(u"FAKEGAME natives-listing="_s), natives.join(u','));
        QCOMPARE(record.value(u"FAKEGAME token-sha256="_s),
                 QString::fromLatin1(QCryptographicHash::hash(m_account.accessToken.toUtf8(),
                                                              QCryptographicHash::Sha256)
                                         .toHex()));

        QVERIFY(!launcher.isRunning());
        QCOMPARE(launcher.processId(), 0);
        QVERIFY(!QFileInfo::exists(session));
        QVERIFY(launcher.sessionNativesDir().isEmpty());
    }

    // The window's way: mods preparation and natives copy off its thread, no wait for the
    // process start; a second launch meanwhile is refused like one of a running game.
    void backgroundLaunchStartsTheGame()
    {
        m_environment->set("HALVORAN_TEST_EXTRA_GAME_ARGS", "--fake-exit 2");
        GameLauncher launcher;
        launcher.gameDir = m_environment->path(u"background"_s);
        launcher.sessionTag = runTag(7);
        LaunchRecord record;
        launchRecorded(launcher, m_game.version, m_account, m_game.javaPath, m_modSetDir, record,
                       true);
        QVERIFY(launcher.isRunning());
        LaunchRecord second;
        launcher.launchInBackground(m_game.version, m_account, m_game.javaPath, QString(),
                                    [&second](bool ok, const QString &message) {
                                        second.ok = ok;
                                        second.message = message;
                                    });
        QVERIFY(QTest::qWaitFor([&] { return record.ok && second.ok; }, 60000));
        QVERIFY2(*record.ok, qPrintable(record.message));
        QCOMPARE(second.ok, std::optional(false));
        QCOMPARE(second.message, u"Game is already running."_s);
        QVERIFY(launcher.processId() > 0);
        // Starting a process waits until the child has exec'd: that wait, and the reading of the
        // game's output, belong to a thread other than the window's.
        QVERIFY(launcher.findChildren<QProcess *>().isEmpty());

        QVERIFY(QTest::qWaitFor([&] { return record.ended(); }, 60000));
        QCOMPARE(record.events.last(), u"exited 2"_s);
        QVERIFY(!record.heardOffTheMainThread);
        QCOMPARE(managedModJars(launcher.gameDir + u"/mods"_s).size(), 1);
        const QString session = sessionNativesPath(m_game.version.versionId, runTag(7));
        QCOMPARE(record.value(u"FAKEGAME natives="_s), session);
        QVERIFY(!QFileInfo::exists(session));
    }

    void killEndsASleepingGame()
    {
        m_environment->set("HALVORAN_TEST_EXTRA_GAME_ARGS", "--fake-sleep-ms 120000");
        GameLauncher launcher;
        launcher.sessionTag = runTag(2);
        LaunchRecord record;
        launchRecorded(launcher, m_game.version, m_account, m_game.javaPath, QString(), record);
        QVERIFY2(record.ok.value_or(false), qPrintable(record.message));
        QVERIFY(QTest::qWaitFor([&] { return record.events.contains(u"line FAKEGAME sleeping"_s); },
                                60000));
        QCOMPARE(record.value(u"FAKEGAME addMods="_s), QString());

        LaunchRecord second;
        launcher.launch(m_game.version, m_account, m_game.javaPath, QString(),
                        [&second](bool ok, const QString &message) {
                            second.ok = ok;
                            second.message = message;
                        });
        QCOMPARE(second.ok, std::optional(false));
        QCOMPARE(second.message, u"Game is already running."_s);

        const QString session = launcher.sessionNativesDir();
        QVERIFY(QFileInfo(session).isDir());

        launcher.kill();
        QVERIFY(QTest::qWaitFor([&] { return record.ended(); }, 20000));
        QVERIFY(!record.events.contains(u"line FAKEGAME last line without end"_s));
        QVERIFY(!QFileInfo::exists(session));
        QVERIFY(!launcher.isRunning());
        launcher.kill(); // without a game: nothing happens
        QCOMPARE(launcher.processId(), 0);
    }

    // A window closing with a game still running must neither crash nor leave the game behind.
    void destroyingTheLauncherEndsItsGame()
    {
        m_environment->set("HALVORAN_TEST_EXTRA_GAME_ARGS", "--fake-sleep-ms 120000");
        auto launcher = std::make_unique<GameLauncher>();
        launcher->sessionTag = runTag(6);
        LaunchRecord record;
        launchRecorded(*launcher, m_game.version, m_account, m_game.javaPath, QString(), record);
        QVERIFY2(record.ok.value_or(false), qPrintable(record.message));
        QVERIFY(QTest::qWaitFor([&] { return record.events.contains(u"line FAKEGAME sleeping"_s); },
                                60000));
        const qint64 game = launcher->processId();
        const QString session = launcher->sessionNativesDir();
        launcher.reset();
        QVERIFY(!Platform::isProcessRunning(game));
        QVERIFY(!QFileInfo::exists(session));
        QVERIFY(!record.ended());
    }

    void dryRunLogsAMaskedCommandLine_data()
    {
        QTest::addColumn<QString>("modSet");
        QTest::addColumn<bool>("addsMods");
        QTest::newRow("no mod set") << QString() << false;
        QTest::newRow("unreadable mod set") << u"broken"_s << false;
        QTest::newRow("prepared mod set") << u"<synced>"_s << true;
        // The caller's manifest is used as it stands: the set's own file is not read again.
        QTest::newRow("manifest read by the caller") << u"<carried>"_s << true;
    }

    void dryRunLogsAMaskedCommandLine()
    {
        QFETCH(QString, modSet);
        QFETCH(bool, addsMods);
        m_environment->writeFile(u"broken/mods-manifest.json"_s, "{ not json");
        m_environment->set("HALVORAN_DRYRUN_LAUNCH", "1");
        GameLauncher launcher;
        launcher.sessionTag = runTag(3);
        QString modSetDir = modSet == "<synced>"_L1 ? m_modSetDir
                            : modSet.isEmpty()      ? QString()
                                                    : m_environment->path(modSet);
        if (modSet == "<carried>"_L1) {
            // The synced set's jars under a manifest that no longer reads.
            ModsManifest read;
            QVERIFY(ModsManifest::load(m_modSetDir, &read));
            launcher.modSetManifest = read;
            copyDirectoryRecursively(m_modSetDir, modSetDir);
            m_environment->writeFile(u"carried/mods-manifest.json"_s, "{ not json");
        }
        const qsizetype firstMessage = m_log->lines().size();
        LaunchRecord record;
        launchRecorded(launcher, smallVersion(*m_environment, true), m_account,
                       u"/opt/java/bin/java"_s, modSetDir, record);
        QCOMPARE(record.ok, std::optional(false));
        QCOMPARE(record.message, u"dry run"_s);
        QVERIFY(!launcher.isRunning());

        QStringList lines;
        for (const QString &message : m_log->lines().mid(firstMessage)) {
            if (message.startsWith("DRYRUN "_L1))
                lines.append(message);
        }
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), u"DRYRUN java=/opt/java/bin/java"_s);
        QCOMPARE(lines.at(1), u"DRYRUN missing-cp "_s + Paths::librariesDir()
                                  + u"/org/missing/lib/1/lib-1.jar"_s);
        QCOMPARE(lines.at(2), u"DRYRUN cp-entries=3 missing=1"_s);
        const QString args = lines.at(3);
        QVERIFY2(args.startsWith("DRYRUN args -Xms512M -Xmx2048M "_L1), qPrintable(args));
        QVERIFY(args.contains(" -cp <classpath> "_L1));
        QVERIFY(args.endsWith(" Main --accessToken <token> --session=token:<token>:"_L1
                              + m_account.uuid));
        QVERIFY(!args.contains(m_account.accessToken));
        QCOMPARE(args.contains(" -Dfabric.addMods="_L1), addsMods);
        // The dry run leaves its natives copy for the next start-up's clean-up.
        QVERIFY(QFileInfo(sessionNativesPath(u"small-1"_s, runTag(3))).isDir());
    }

    void versionChangeTakesTheSetJarsOut_data()
    {
        QTest::addColumn<QString>("mcVersion"); // after the change
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("aside"); // what the console says of the player's Sodium
        QTest::newRow("another game version")
            << u"1.21.4"_s << u"fabric"_s
            << u"Put sodium-fabric-0.6.0+mc1.21.4.jar back into mods: the Halvoran Client mod set "
               u"had taken it aside"_s;
        QTest::newRow("plain game")
            << u"1.21.11"_s << u"vanilla"_s
            << u"Left sodium-fabric-0.6.0+mc1.21.4.jar aside until a game it fits: sodium "
               u"0.6.0+mc1.21.4 is for Minecraft 1.21.4, not 1.21.11"_s;
    }

    // Catches the set's jars staying in an instance whose game version or loader changed: they
    // loaded into a game they were not made for and showed as the player's own mods. At the next
    // Play the jars the set placed leave, while the player's own stay byte for byte, a jar the
    // player rebuilt under a set jar's name included; back on the set's version they return.
    // Also catches the player's own Sodium, which the set took aside, kept from the game it was
    // made for without a word: it comes back, and the console says so.
    void versionChangeTakesTheSetJarsOut()
    {
        QFETCH(QString, mcVersion);
        QFETCH(QString, loader);
        QFETCH(QString, aside);
        m_environment->set("HALVORAN_DRYRUN_LAUNCH", "1");
        ModsManifest set;
        QVERIFY(ModsManifest::load(m_modSetDir, &set));
        Instances::Info instance;
        instance.id = u"changing"_s;
        instance.loader = u"fabric"_s;
        instance.mcVersion = set.minecraft;
        const QString gameDir = m_environment->path(u"version-change/"_s + loader);
        const QDir mods(gameDir + u"/mods"_s);
        QStringList modsLines;
        const auto play = [&] {
            const PlayVersionChoice choice = choosePlayVersion(instance, m_modSetDir, &set);
            GameLauncher launcher;
            launcher.gameDir = gameDir;
            connect(&launcher, &GameLauncher::modsLine, &launcher,
                    [&modsLines](const QString &line) { modsLines.append(line); });
            LaunchRecord record;
            VersionResolver::Result version = smallVersion(*m_environment, true);
            version.mcVersion = instance.mcVersion;
            launchRecorded(launcher, version, m_account, u"/opt/java/bin/java"_s, choice.modSetDir,
                           record);
            QCOMPARE(record.message, u"dry run"_s);
        };
        const QString fabricApi = u"fabric-api-0.141.6+1.21.11.jar"_s;
        const QString lithium = u"lithium-fabric-0.18.1+mc1.21.11.jar"_s;
        const QString sodium = u"sodium-fabric-0.6.13+mc1.21.11.jar"_s;
        const QString playersSodium = u"sodium-fabric-0.6.0+mc1.21.4.jar"_s;
        QJsonObject playersSodiumJson =
            QJsonDocument::fromJson(realModJson(u"sodium"_s, u"0.6.0+mc1.21.4"_s)).object();
        QJsonObject depends = playersSodiumJson.value("depends"_L1).toObject();
        depends.insert(u"minecraft"_s, u"1.21.4"_s);
        playersSodiumJson.insert(u"depends"_s, depends);
        const QByteArray playersSodiumJar = modJar(QJsonDocument(playersSodiumJson).toJson());
        m_environment->writeFile(u"version-change/"_s + loader + u"/mods/"_s + playersSodium,
                                 playersSodiumJar);

        play();
        QCOMPARE(mods.entryList(QDir::Files, QDir::Name),
                 (QStringList{fabricApi, lithium, sodium}));
        QVERIFY2(modsLines.contains(u"Removing other sodium jar: "_s + playersSodium),
                 qPrintable(modsLines.join(u'\n')));
        const QByteArray playerMod = "the player's own mod";
        const QByteArray playerLithium = "the player's own build of lithium";
        m_environment->writeFile(u"version-change/"_s + loader + u"/mods/player-mod.jar"_s,
                                 playerMod);
        m_environment->writeFile(u"version-change/"_s + loader + u"/mods/"_s + lithium,
                                 playerLithium);

        instance.mcVersion = mcVersion;
        instance.loader = loader;
        play();
        QStringList kept{lithium, u"player-mod.jar"_s};
        if (aside.startsWith("Put"_L1))
            kept.append(playersSodium);
        kept.sort();
        QCOMPARE(mods.entryList(QDir::Files, QDir::Name), kept);
        QCOMPARE(modsLines.last(), aside);
        if (kept.contains(playersSodium))
            QCOMPARE(fileContent(mods.filePath(playersSodium)), playersSodiumJar);
        QCOMPARE(fileContent(mods.filePath(u"player-mod.jar"_s)), playerMod);
        QCOMPARE(fileContent(mods.filePath(lithium)), playerLithium);

        instance.mcVersion = set.minecraft;
        instance.loader = u"fabric"_s;
        play();
        const QStringList back = mods.entryList(QDir::Files, QDir::Name);
        QVERIFY2(back.contains(fabricApi) && back.contains(sodium), qPrintable(back.join(u' ')));
        QCOMPARE(fileContent(mods.filePath(u"player-mod.jar"_s)), playerMod);
    }

    // Catches a set update's work kept from the console: after an update that drops Sodium, the
    // Play gave the player's Sodium back and took the set's out without a word. Every line of the
    // mods folder's preparation reaches the console, with the set as well as without it.
    void setUpdateIsSaidInTheConsole()
    {
        m_environment->set("HALVORAN_DRYRUN_LAUNCH", "1");
        ModsManifest set;
        QVERIFY(ModsManifest::load(m_modSetDir, &set));
        const QString gameDir = m_environment->path(u"set-update"_s);
        QStringList modsLines;
        const auto play = [&](const ModsManifest &manifest) {
            modsLines.clear();
            GameLauncher launcher;
            launcher.gameDir = gameDir;
            launcher.modSetManifest = manifest;
            connect(&launcher, &GameLauncher::modsLine, &launcher,
                    [&modsLines](const QString &line) { modsLines.append(line); });
            LaunchRecord record;
            VersionResolver::Result version = smallVersion(*m_environment, true);
            version.mcVersion = set.minecraft;
            launchRecorded(launcher, version, m_account, u"/opt/java/bin/java"_s, m_modSetDir,
                           record);
            QCOMPARE(record.message, u"dry run"_s);
        };
        // Older than the set asks for, made for the set's game.
        const QString playersSodium = u"sodium-fabric-0.6.5+mc1.21.11.jar"_s;
        m_environment->writeFile(u"set-update/mods/"_s + playersSodium,
                                 modJar(modJson(u"sodium"_s, u"0.6.5+mc1.21.11"_s)));

        play(set);
        QVERIFY2(modsLines.contains(u"Installed sodium-fabric-0.6.13+mc1.21.11.jar"_s)
                     && modsLines.contains(u"Removing other sodium jar: "_s + playersSodium),
                 qPrintable(modsLines.join(u'\n')));

        ModsManifest update = set;
        update.mods.removeIf([](const ModsManifest::Mod &mod) { return mod.id == "sodium"_L1; });
        play(update);
        const QStringList said{
            u"Moved sodium-fabric-0.6.13+mc1.21.11.jar out of mods: the Halvoran Client mod set "
            u"no longer has it"_s,
            u"Put %1 back into mods: the Halvoran Client mod set had taken it aside"_s.arg(
                playersSodium)};
        QVERIFY2(modsLines.size() >= 2 && modsLines.first(2) == said,
                 qPrintable(modsLines.join(u'\n')));
        QVERIFY(QFileInfo::exists(gameDir + u"/mods/"_s + playersSodium));
    }

    void fakeGameScriptMode()
    {
        const QString script = m_environment->writeFile(
            u"fake-game.sh"_s, "for a in \"$@\"; do printf '%s\\r\\n' \"$a\"; done; exit 4\n");
        m_environment->set("HALVORAN_TEST_FAKE_GAME", QFile::encodeName(script));
        GameLauncher launcher;
        launcher.sessionTag = runTag(4);
        LaunchRecord record;
        launchRecorded(launcher, smallVersion(*m_environment, false), m_account, QString(),
                       QString(), record);
        QVERIFY2(record.ok.value_or(false), qPrintable(record.message));
        QVERIFY(QTest::qWaitFor([&] { return record.ended(); }, 20000));
        QCOMPARE(
            record.events,
            (QStringList{u"line "_s + Paths::defaultGameDir(), u"line Player"_s,
                         u"line "_s + sessionNativesPath(u"small-1"_s, runTag(4)), u"exited 4"_s}));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message"); // how the message starts
        QTest::addColumn<QString>("ending");  // and how it ends
        QTest::addColumn<bool>("copyStays");
        QTest::addColumn<bool>("background");
        for (const bool background : {false, true}) {
            const char *mode = background ? "in background: " : "";
            QTest::addRow("%sexpired token", mode)
                << u"token"_s << u"Sign in first (Minecraft token missing or expired)."_s
                << QString() << false << background;
            QTest::addRow("%smod preparation", mode)
                << u"mods"_s
                << u"Couldn't prepare Halvoran mods: Bundled Halvoran mods folder is missing: "_s
                << u"/incomplete/instance/minecraft/mods"_s << false << background;
            QTest::addRow("%sno main class", mode)
                << u"main"_s << u"Profile has no mainClass"_s << QString() << true << background;
            QTest::addRow("%sno Java", mode)
                << u"java"_s << u"Failed to start Java: "_s << QString() << false << background;
        }
        // The child's files may not grow, which the system refuses as it refuses a full disk.
        QTest::newRow("full disk")
            << u"full disk"_s << u"Couldn't prepare Halvoran mods: Couldn't install "_s
            << qt_error_string(EFBIG) + u')' << false << false;
    }

    void refusals()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(QString, ending);
        QFETCH(bool, copyStays);
        QFETCH(bool, background);
        Account account = m_account;
        if (failure == "token"_L1)
            account.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(30);
        GameLauncher launcher;
        launcher.gameDir = m_environment->path(u"refused/"_s + failure);
        launcher.sessionTag = runTag(5);
        LaunchRecord record;
        const QString modSetDir = failure == "mods"_L1        ? m_environment->path(u"incomplete"_s)
                                  : failure == "full disk"_L1 ? m_modSetDir
                                                              : QString();
        const auto launch = [&] {
            launchRecorded(launcher, smallVersion(*m_environment, failure != "main"_L1), account,
                           m_environment->path(u"no-such-java"_s), modSetDir, record, background);
        };
        if (failure == "full disk"_L1) {
            const std::optional<QByteArray> report = runWithFileSizeLimit(0, [&] {
                launch();
                return record.ok.value_or(true) ? QByteArray("no failure")
                                                : record.message.toUtf8();
            });
            QVERIFY(report);
            record.ok = false;
            record.message = QString::fromUtf8(*report);
        } else {
            launch();
        }
        QVERIFY(QTest::qWaitFor([&record] { return record.ok.has_value(); }, 60000));
        QCOMPARE(record.ok, std::optional(false));
        QVERIFY2(record.message.startsWith(message) && record.message.endsWith(ending),
                 qPrintable(record.message));
        QVERIFY(!launcher.isRunning());
        QCOMPARE(launcher.processId(), 0);
        QCOMPARE(QFileInfo(sessionNativesPath(u"small-1"_s, runTag(5))).isDir(), copyStays);
        QCOMPARE(launcher.sessionNativesDir().isEmpty(), !copyStays);
        QDir(sessionNativesPath(u"small-1"_s, runTag(5))).removeRecursively();
    }

private:
    std::unique_ptr<LogCapture> m_log; // every message of the whole run
    std::unique_ptr<TestEnvironment> m_environment;
    FakeServicesProcess m_services;
    InstalledGame m_game;
    Account m_account;
    QString m_modSetDir;
};

QTEST_GUILESS_MAIN(GameLauncherTest)
#include "tst_gamelauncher.moc"
