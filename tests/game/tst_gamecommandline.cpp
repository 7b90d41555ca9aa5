// The game's command line on small profiles: what Java and the game are told, in which order,
// and that nothing from a profile, a folder or a player name can change another argument.
#include "TestEnvironment.h"
#include "core/Account.h"
#include "core/BuiltinSettings.h"
#include "core/Paths.h"
#include "game/GameCommandLine.h"
#include "platform/Platform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Used as text alone: the tests look for it in the options and put no files there.
const QString nativesDir = u"/natives/run"_s;

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// The version id equals the game version, so the client jar expected by default is that of
// "1.20.1". Tests that depend on the game's age pass another one.
VersionResolver::Result version(const QJsonObject &profile, const QString &mcVersion = u"1.20.1"_s)
{
    VersionResolver::Result result;
    result.mcVersion = mcVersion;
    result.versionId = mcVersion;
    result.profile = profile;
    return result;
}

// Fixed values, so that whole argument lists can be written out in the tests.
Account account()
{
    Account player;
    player.uuid = u"0123456789abcdef0123456789abcdef"_s;
    player.name = u"Player"_s;
    player.accessToken = u"secret-token"_s;
    // An hour ahead, so the token does not run out while the tests are running.
    player.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(3600);
    return player;
}

QString clientJar(const QString &versionId)
{
    // Both places take the id: "1.20.1" gives "1.20.1/1.20.1.jar" below the versions folder.
    return Paths::versionsDir() + u"/%1/%1.jar"_s.arg(versionId);
}

// The options that lead native code to its folder, in the order they are expected. They stand
// after the two memory options and before those of the profile.
QStringList nativesOptions()
{
    return {u"-Djava.library.path="_s + nativesDir, u"-Djna.tmpdir="_s + nativesDir,
            u"-Dorg.lwjgl.system.SharedLibraryExtractPath="_s + nativesDir,
            u"-Dio.netty.native.workdir="_s + nativesDir};
}

} // namespace

// Much here compares complete lists and not single options, so an argument added, dropped or moved
// by GameCommandLine makes a test fail. Text that depends on the data folder is put together in
// the test bodies.
class GameCommandLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each row, but after the _data function has run. A _data function
    // therefore has no environment yet and must not ask Paths for folders or use m_environment.
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        Paths::setDataDir(m_environment->dataDir());
    }

    void cleanup()
    {
        // Runs after a failed row too; without it the pinned system would stay in force for the
        // rows that follow.
        Platform::pinOsForTesting(std::nullopt);
        m_environment.reset();
    }

    void classpath_data()
    {
        QTest::addColumn<QByteArray>("libraries");
        QTest::addColumn<QStringList>("expected"); // below the libraries folder

        // The path given in the document wins over the one its name would lead to,
        // "a/b/1/b-1.jar".
        QTest::newRow("artifact path") << QByteArray(R"([{"name": "a:b:1",
            "downloads": {"artifact": {"path": "x/y-1.jar"}}}])")
                                       << QStringList{u"x/y-1.jar"_s};
        // The library has a three-part name, yet no path may be made from it: it offers nothing
        // but natives, which have no place on the classpath.
        QTest::newRow("natives only") << QByteArray(R"([{"name": "org.lwjgl:lwjgl:3.3.1",
            "natives": {"linux": "natives-linux"},
            "downloads": {"classifiers": {"natives-linux": {"path": "n.jar"}}}}])")
                                      << QStringList{};
        // Having natives does not rule a library out; its artifact is still listed.
        QTest::newRow("natives beside an artifact") << QByteArray(R"([{"name": "a:b:1",
            "natives": {"linux": "natives-linux"},
            "downloads": {"artifact": {"path": "a/b.jar"}}}])")
                                                    << QStringList{u"a/b.jar"_s};
        // Dots in the group become folders, then come artifact and version, and the file name
        // repeats the last two: "lib-1.2.jar".
        QTest::newRow("three-part name") << QByteArray(R"([{"name": "com.example.group:lib:1.2"}])")
                                         << QStringList{u"com/example/group/lib/1.2/lib-1.2.jar"_s};
        // The fourth part goes into the file name alone; the folder is the same as for the plain
        // jar.
        QTest::newRow("four-part name")
            << QByteArray(R"([{"name": "com.example:lib:1.2:natives-linux"}])")
            << QStringList{u"com/example/lib/1.2/lib-1.2-natives-linux.jar"_s};
        // Without a version no file name can be made, so the entry is left out.
        QTest::newRow("two-part name")
            << QByteArray(R"([{"name": "com.example:lib"}])") << QStringList{};
        // The name would give a path, but when the one allow rule does not match the system the
        // library is not allowed.
        QTest::newRow("rules reject")
            << QByteArray(R"([{"name": "a:b:1", "rules": [{"action": "allow",
                "os": {"name": "no-such-os"}}]}])")
            << QStringList{};
        // The 5 is passed over, the rest keeps the profile's order, and the second "z:z:1" is not
        // removed.
        QTest::newRow("order and duplicates kept")
            << QByteArray(R"([{"name": "z:z:1"}, 5, {"name": "a:a:1"}, {"name": "z:z:1"}])")
            << QStringList{u"z/z/1/z-1.jar"_s, u"a/a/1/a-1.jar"_s, u"z/z/1/z-1.jar"_s};
    }

    void classpath()
    {
        QFETCH(QByteArray, libraries);
        QFETCH(QStringList, expected);
        QJsonObject profile;
        profile["libraries"_L1] = QJsonDocument::fromJson(libraries).array();
        QStringList wanted;
        for (const QString &path : std::as_const(expected))
            wanted.append(Paths::librariesDir() + u'/' + path);
        // The client jar closes the list even when no library gets onto it, so rows that expect
        // nothing still compare against one entry.
        wanted.append(clientJar(u"1.20.1"_s));
        QCOMPARE(GameCommandLine::buildClasspath(version(profile)), wanted);
    }

    // With ";" a JVM elsewhere than on Windows finds no main class.
    void listsUseThePlatformSeparator_data()
    {
        QTest::addColumn<Platform::Os>("os");
        QTest::addColumn<QString>("separator");
        QTest::newRow("windows") << Platform::Os::Windows << u";"_s;
        QTest::newRow("linux") << Platform::Os::Linux << u":"_s;
    }

    void listsUseThePlatformSeparator()
    {
        QFETCH(Platform::Os, os);
        QFETCH(QString, separator);
        // Pinning the system lets both rows run on any machine.
        Platform::pinOsForTesting(os);
        // The library has neither rules nor natives, so the pinned system has no say in whether it
        // is listed.
        const VersionResolver::Result plain =
            version(json(R"({"libraries": [{"name": "a:b:1"}], "mainClass": "Main"})"));
        const QStringList arguments = GameCommandLine().buildLaunchArgs(
            plain, account(), nativesDir, {u"/m/a.jar"_s, u"/m/b.jar"_s});
        const QString classpath =
            Paths::librariesDir() + u"/a/b/1/b-1.jar"_s + separator + clientJar(u"1.20.1"_s);
        // Takes the argument right after "-cp". If the option were missing, indexOf would give -1
        // and the first argument would be compared, which fails as it should.
        QCOMPARE(arguments.at(arguments.indexOf(u"-cp"_s) + 1), classpath);
        QVERIFY(arguments.contains(u"-Dfabric.addMods=/m/a.jar"_s + separator + u"/m/b.jar"_s));
    }

    void memory_data()
    {
        QTest::addColumn<int>("minMemory");
        QTest::addColumn<int>("maxMemory");
        QTest::addColumn<QString>("xms");
        QTest::addColumn<QString>("xmx");
        // Zero stands for "not set": both sizes then come from the launcher's settings, which a
        // fresh environment leaves at 512 and 2048.
        QTest::newRow("launcher settings") << 0 << 0 << u"-Xms512M"_s << u"-Xmx2048M"_s;
        // The minimum is lowered to the maximum, 4096 to 2048, because a JVM does not start when
        // its initial heap is larger than its limit.
        QTest::newRow("min above max") << 4096 << 2048 << u"-Xms2048M"_s << u"-Xmx2048M"_s;
        QTest::newRow("own values") << 1024 << 3072 << u"-Xms1024M"_s << u"-Xmx3072M"_s;
        // A negative maximum is treated like zero and becomes 2048; the minimum of 1024 fits below
        // it and stays.
        QTest::newRow("negative max") << 1024 << -1 << u"-Xms1024M"_s << u"-Xmx2048M"_s;
    }

    void memory()
    {
        QFETCH(int, minMemory);
        QFETCH(int, maxMemory);
        QFETCH(QString, xms);
        QFETCH(QString, xmx);
        GameCommandLine commandLine;
        commandLine.setJvmOptions(minMemory, maxMemory, {});
        QCOMPARE(commandLine.buildJvmArgs(version({}), nativesDir).mid(0, 2),
                 (QStringList{xms, xmx}));
    }

    // Memory and classpath stay the launcher's; a dropped "-cp" leaves its jar as an argument.
    void extraJvmArgsAreFiltered()
    {
        GameCommandLine commandLine;
        // Four of the seven go: "-Xmx8G", "-cp", "-Xms2G" and "-classpath". The match is
        // case-sensitive, so "-xmx1g" stays.
        commandLine.setJvmOptions(0, 0,
                                  {u"-Xmx8G"_s, u"-XX:+UseG1GC"_s, u"-cp"_s, u"mods.jar"_s,
                                   u"-Xms2G"_s, u"-classpath"_s, u"-xmx1g"_s});
        const QStringList arguments = commandLine.buildJvmArgs(version({}), nativesDir);
        // The extra arguments that are kept follow the memory options directly and hold their
        // order.
        QCOMPARE(arguments.mid(0, 5), (QStringList{u"-Xms512M"_s, u"-Xmx2048M"_s, u"-XX:+UseG1GC"_s,
                                                   u"mods.jar"_s, u"-xmx1g"_s}));
        // The one left is the launcher's own, added because the profile has none.
        QCOMPARE(arguments.count(u"-cp"_s), 1);
        QCOMPARE(arguments.count(u"-classpath"_s), 0);
    }

    void classpathOption_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QStringList>("afterNatives"); // "<cp>" stands for the joined classpath

        QTest::newRow("no arguments") << QByteArray("{}") << QStringList{u"-cp"_s, u"<cp>"_s};
        // The profile's "-cp" keeps its place between the other options and no second one is added
        // at the end.
        QTest::newRow("profile's own -cp")
            << QByteArray(R"({"arguments": {"jvm": ["-Dname=${launcher_name}", "-cp",
                "${classpath}", "-Dversion=${launcher_version}"]}})")
            << QStringList{u"-Dname=halvoran"_s, u"-cp"_s, u"<cp>"_s, u"-Dversion=323"_s};
        // The long spelling counts as a classpath option as well, so no "-cp" follows it.
        QTest::newRow("profile's own -classpath")
            << QByteArray(R"({"arguments": {"jvm": ["-classpath", "${classpath}"]}})")
            << QStringList{u"-classpath"_s, u"<cp>"_s};
        // The player's name is not among the values for JVM options, so the placeholder stays as
        // written. Java would get it as plain text.
        QTest::newRow("game placeholder in a JVM option")
            << QByteArray(R"({"arguments": {"jvm": ["-Dplayer=${auth_player_name}"]}})")
            << QStringList{u"-Dplayer=${auth_player_name}"_s, u"-cp"_s, u"<cp>"_s};
    }

    void classpathOption()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QStringList, afterNatives);
        const VersionResolver::Result resolved = version(QJsonDocument::fromJson(profile).object());
        const QString classpath = clientJar(u"1.20.1"_s);
        // Each row must hold "<cp>" as an entry of its own, since replace needs a valid index. The
        // profiles have no libraries, so the classpath is the client jar alone and needs no
        // separator.
        afterNatives.replace(afterNatives.indexOf(u"<cp>"_s), classpath);
        QCOMPARE(GameCommandLine().buildJvmArgs(resolved, nativesDir),
                 (QStringList{u"-Xms512M"_s, u"-Xmx2048M"_s} + nativesOptions() + afterNatives));
    }

    void defaultGameArgs_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QString>("versionType");
        QTest::newRow("no arguments")
            << QByteArray(R"({"assetIndex": {"id": "5"}})") << u"release"_s;
        // An empty list is treated like a missing one; otherwise the game would start without a
        // player or folders.
        QTest::newRow("empty game array")
            << QByteArray(R"({"arguments": {"game": []}, "assetIndex": {"id": "5"},
                "type": "snapshot"})")
            << u"snapshot"_s;
        // A type that is not text falls back to "release", just as a missing one does.
        QTest::newRow("type not text")
            << QByteArray(R"({"assetIndex": {"id": "5"}, "type": 3})") << u"release"_s;
    }

    void defaultGameArgs()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QString, versionType);
        GameCommandLine commandLine;
        commandLine.gameDir = m_environment->path(u"game"_s);
        const QStringList arguments = commandLine.buildGameArgs(
            version(QJsonDocument::fromJson(profile).object()), account());
        QCOMPARE(arguments, (QStringList{u"--username"_s, u"Player"_s, u"--version"_s, u"1.20.1"_s,
                                         u"--gameDir"_s, m_environment->path(u"game"_s),
                                         u"--assetsDir"_s, Paths::assetsDir(), u"--assetIndex"_s,
                                         u"5"_s, u"--uuid"_s, u"0123456789abcdef0123456789abcdef"_s,
                                         u"--accessToken"_s, u"secret-token"_s, u"--userType"_s,
                                         u"msa"_s, u"--versionType"_s, versionType}));
    }

    void profileGameArgs()
    {
        // One profile for the kinds of entry a game list can have: plain text, objects with and
        // without rules, a list or a single text as value, and values of the wrong type.
        const QJsonObject profile = json(R"({"arguments": {"game": [
            "--username", "${auth_player_name}", "--clientId", "${clientid}",
            "--xuid", "${auth_xuid}", "${natives_directory}", "${resolution_width}",
            {"rules": [{"action": "allow", "features": {"has_custom_resolution": true}}],
             "value": ["--width", "${resolution_width}"]},
            {"rules": [{"action": "allow", "os": {"name": "no-such-os"}}], "value": "--demo"},
            {"value": ["--type", "${version_type}", 5]},
            {"value": "--userType=${user_type}"},
            {"value": 7},
            12
        ]}})");
        // The resolution and the natives folder are not among the game's values, so those
        // placeholders stay. Both entries with rules are rejected. The 5 inside a list becomes an
        // empty argument, whereas the entry with the value 7 and the bare 12 disappear.
        QCOMPARE(GameCommandLine().buildGameArgs(version(profile), account()),
                 (QStringList{u"--username"_s, u"Player"_s, u"--clientId"_s,
                              BuiltinSettings::msaClientId(), u"--xuid"_s, u"0"_s,
                              u"${natives_directory}"_s, u"${resolution_width}"_s, u"--type"_s,
                              u"release"_s, QString(), u"--userType=msa"_s}));
    }

    void serverJoin_data()
    {
        QTest::addColumn<QString>("mcVersion");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("expected");
        const QStringList quickPlay{u"--quickPlayMultiplayer"_s, u"play.example.net:25570"_s};
        const QStringList hostAndPort{u"--server"_s, u"play.example.net"_s, u"--port"_s,
                                      u"25570"_s};
        // From 1.20 on the address goes to the game unsplit, in one argument. Older versions get
        // host and port apart.
        QTest::newRow("1.20") << u"1.20"_s << u"play.example.net:25570"_s << quickPlay;
        QTest::newRow("1.20.1") << u"1.20.1"_s << u"play.example.net:25570"_s << quickPlay;
        QTest::newRow("1.21.11") << u"1.21.11"_s << u"play.example.net:25570"_s << quickPlay;
        // The first number is compared first; by the second alone, 0 against 20, this would count
        // as an old version.
        QTest::newRow("2.0") << u"2.0"_s << u"play.example.net:25570"_s << quickPlay;
        QTest::newRow("1.19.4") << u"1.19.4"_s << u"play.example.net:25570"_s << hostAndPort;
        QTest::newRow("1.8.9") << u"1.8.9"_s << u"play.example.net:25570"_s << hostAndPort;
        // Without a dot the text is not read as a version and gets the older form.
        QTest::newRow("no dot") << u"20"_s << u"play.example.net:25570"_s << hostAndPort;
        QTest::newRow("empty version") << QString() << u"play.example.net:25570"_s << hostAndPort;
        QTest::newRow("no port") << u"1.8.9"_s << u"play.example.net"_s
                                 << QStringList{u"--server"_s, u"play.example.net"_s, u"--port"_s,
                                                u"25565"_s};
        // A colon at the end still splits the address: the port is then empty and not the default
        // of 25565.
        QTest::newRow("empty port")
            << u"1.8.9"_s << u"play.example.net:"_s
            << QStringList{u"--server"_s, u"play.example.net"_s, u"--port"_s, QString()};
        // More than one colon means no split. Cutting at the last one would give the host
        // "2001:db8:" and the port "1".
        QTest::newRow("IPv6 on an old version")
            << u"1.8.9"_s << u"2001:db8::1"_s
            << QStringList{u"--server"_s, u"2001:db8::1"_s, u"--port"_s, u"25565"_s};
        QTest::newRow("IPv6 with quick play")
            << u"1.21.11"_s << u"[2001:db8::1]:25570"_s
            << QStringList{u"--quickPlayMultiplayer"_s, u"[2001:db8::1]:25570"_s};
        // Nothing stands before the colon, so there is no host to split off; the whole text is
        // passed as the host with the default port.
        QTest::newRow("leading colon")
            << u"1.8.9"_s << u":25570"_s
            << QStringList{u"--server"_s, u":25570"_s, u"--port"_s, u"25565"_s};
    }

    void serverJoin()
    {
        QFETCH(QString, mcVersion);
        QFETCH(QString, address);
        QFETCH(QStringList, expected);
        QCOMPARE(GameCommandLine::serverJoinArgs(mcVersion, address), expected);
    }

    void launchArgsOrder()
    {
        // The spaces at both ends and the double one between must not turn into empty arguments:
        // two are expected, "--fake-exit" and "3".
        m_environment->set("HALVORAN_TEST_EXTRA_GAME_ARGS", "  --fake-exit  3 ");
        GameCommandLine commandLine;
        commandLine.windowWidth = 1280;
        commandLine.windowHeight = 720;
        commandLine.fullscreen = true;
        commandLine.serverAddress = u"play.example.net"_s;
        const VersionResolver::Result resolved = version(
            json(R"({"mainClass": "Main", "arguments": {"game": ["--demoless"]}})"), u"1.8.9"_s);
        const QStringList arguments =
            commandLine.buildLaunchArgs(resolved, account(), nativesDir, {u"/m/a.jar"_s});
        // This part is taken from buildJvmArgs and not written out, as other tests check its
        // content; here its place at the front counts.
        const QStringList jvm = commandLine.buildJvmArgs(resolved, nativesDir);
        QCOMPARE(arguments.mid(0, jvm.size()), jvm);
        // Java reads what stands before the main class and the game what follows, so the mods
        // option must come before "Main" and sizes, server and extra arguments after it.
        QCOMPARE(arguments.mid(jvm.size()),
                 (QStringList{u"-Dfabric.addMods=/m/a.jar"_s, u"Main"_s, u"--demoless"_s,
                              u"--width"_s, u"1280"_s, u"--height"_s, u"720"_s, u"--fullscreen"_s,
                              u"--server"_s, u"play.example.net"_s, u"--port"_s, u"25565"_s,
                              u"--fake-exit"_s, u"3"_s}));
    }

    // Both sizes or none; no managed jars, no option; no main class gives an empty argument.
    void optionalParts()
    {
        // The variable may be set in the process that runs the tests; its arguments would come
        // after "--last" and shift the two compared below.
        m_environment->unset("HALVORAN_TEST_EXTRA_GAME_ARGS");
        GameCommandLine commandLine;
        // The height is left unset, so the width must not appear either.
        commandLine.windowWidth = 1280;
        const VersionResolver::Result resolved =
            version(json(R"({"arguments": {"game": ["--last"]}})"));
        const QStringList arguments =
            commandLine.buildLaunchArgs(resolved, account(), nativesDir, {});
        // The empty main class directly before the profile's one argument, with nothing behind it,
        // shows that no size, server or extra argument was added.
        QCOMPARE(arguments.mid(arguments.size() - 2), (QStringList{QString(), u"--last"_s}));
        QVERIFY(!arguments.join(u' ').contains("-Dfabric.addMods"_L1));
    }

    void substitution_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<PlaceholderMap>("map");
        QTest::addColumn<QString>("expected");
        // The value of "b" looks like a placeholder itself, which shows whether inserted text is
        // read again.
        const PlaceholderMap names{{u"a"_s, u"x"_s}, {u"b"_s, u"${a}"_s}, {u"c"_s, u"c"_s}};
        QTest::newRow("every occurrence") << u"${a}-${a}"_s << names << u"x-x"_s;
        // "${b}" gives "${a}" and the real "${a}" gives "x". A second pass would turn the result
        // into "xx".
        QTest::newRow("inserted text not rescanned") << u"${b}${a}"_s << names << u"${a}x"_s;
        QTest::newRow("unknown name kept") << u"${nope}/${a}"_s << names << u"${nope}/x"_s;
        // The outer braces name nothing known, so their text stays, but the search goes on inside
        // them and "${c}" becomes "c".
        QTest::newRow("placeholder inside an unknown one") << u"${a${c}}"_s << names << u"${ac}"_s;
        QTest::newRow("unterminated") << u"${a"_s << names << u"${a"_s;
        QTest::newRow("case-sensitive") << u"${A}"_s << names << u"${A}"_s;
        QTest::newRow("empty map") << u"${a}"_s << PlaceholderMap() << u"${a}"_s;
        // A known name with an empty value is replaced by nothing, unlike an unknown name, which
        // stays visible.
        QTest::newRow("empty value")
            << u"[${e}]"_s << PlaceholderMap{{u"e"_s, QString()}} << u"[]"_s;
    }

    void substitution()
    {
        QFETCH(QString, argument);
        QFETCH(PlaceholderMap, map);
        QFETCH(QString, expected);
        QCOMPARE(GameCommandLine::substitutePlaceholders(argument, map), expected);
    }

    // A folder or a name that looks like a placeholder must not pull the token or anything else
    // into the command line.
    void valuesComeOutLiterally()
    {
        GameCommandLine commandLine;
        // The folder's name contains a placeholder that the game's values do know, so a second
        // pass would write the token into the folder argument.
        commandLine.gameDir = m_environment->path(u"games/${auth_access_token}"_s);
        Account player = account();
        player.name = u"${version_name}"_s;
        // The last argument has two placeholders side by side: the folder's text is passed over
        // once inserted, yet the "${auth_uuid}" behind it must still be filled in.
        const VersionResolver::Result resolved =
            version(json(R"({"arguments": {"game": ["--gameDir", "${game_directory}",
                "--username", "${auth_player_name}", "--x=${game_directory}${auth_uuid}"]}})"));
        QCOMPARE(
            commandLine.buildGameArgs(resolved, player),
            (QStringList{u"--gameDir"_s, commandLine.gameDir, u"--username"_s, u"${version_name}"_s,
                         u"--x="_s + commandLine.gameDir + player.uuid}));
    }

private:
    // Held by pointer so that init can give each row a fresh environment and cleanup can end it
    // before the next one starts.
    std::unique_ptr<TestEnvironment> m_environment;
};

QTEST_GUILESS_MAIN(GameCommandLineTest)
#include "tst_gamecommandline.moc"
