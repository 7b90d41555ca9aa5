/*
 * Builds the argument list that starts the game's Java process from a resolved version, an account
 * and the launch options held by the object. buildLaunchArgs() runs the whole chain: JVM options,
 * the main class, the game's arguments, then the window, server and test extras. The JVM and game
 * halves each fill a placeholder map and run the profile's matching argument list through it,
 * dropping elements whose rules do not apply. Memory amounts not set on the object come from
 * Settings at build time. Building changes nothing in the object, so it can be repeated for
 * another version or account.
 */
#include "game/GameCommandLine.h"

#include "core/Account.h"
#include "core/BuiltinSettings.h"
#include "core/EnvironmentVariables.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "game/GameInstaller.h"
#include "game/PlatformRules.h"
#include "platform/Platform.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString defaultServerPort = u"25565"_s;

// Options that would fight the launcher's own memory and classpath options.
bool isOverriddenJvmArg(const QString &argument)
{
    return argument.startsWith("-Xmx"_L1) || argument.startsWith("-Xms"_L1) || argument == "-cp"_L1
           || argument == "-classpath"_L1;
}

bool holdsClasspathOption(const QStringList &arguments)
{
    return arguments.contains("-cp"_L1) || arguments.contains("-classpath"_L1);
}

// A profile's "arguments" array: plain texts, and objects whose "rules" decide whether their
// "value" (one text or a list of them) applies here.
QStringList profileArguments(const QJsonArray &elements, const PlaceholderMap &map)
{
    // The profile's order is kept, since an option and its value may be two neighbouring elements.
    // A text becomes exactly one argument and is not split at blanks, so a game folder with a
    // blank in its path stays whole.
    QStringList arguments;
    for (const QJsonValue &element : elements) {
        if (element.isString()) {
            arguments.append(GameCommandLine::substitutePlaceholders(element.toString(), map));
            continue;
        }
        const QJsonObject conditional = element.toObject();
        if (!rulesAllow(conditional.value("rules"_L1).toArray()))
            continue;
        const QJsonValue value = conditional.value("value"_L1);
        if (value.isString()) {
            arguments.append(GameCommandLine::substitutePlaceholders(value.toString(), map));
        } else if (value.isArray()) {
            for (const QJsonValue &part : value.toArray())
                arguments.append(GameCommandLine::substitutePlaceholders(part.toString(), map));
        }
    }
    return arguments;
}

QJsonArray profileArgumentArray(const QJsonObject &profile, QLatin1StringView kind)
{
    return profile.value("arguments"_L1).toObject().value(kind).toArray();
}

// The repository path of one library element, or empty when it has no jar of its own here.
QString libraryJarPath(const QJsonObject &library)
{
    if (!rulesAllow(library.value("rules"_L1).toArray()))
        return {};
    const QJsonObject downloads = library.value("downloads"_L1).toObject();
    const QJsonObject artifact = downloads.value("artifact"_L1).toObject();
    // Native-only libraries are unpacked into the natives folder instead.
    if (!library.value("natives"_L1).toObject().isEmpty() && artifact.isEmpty())
        return {};
    const QString path = artifact.value("path"_L1).toString();
    // An element that names no path gets one worked out from its Maven name. Both kinds are
    // relative to the libraries folder, which buildClasspath() puts in front.
    return path.isEmpty() ? GameInstaller::mavenPath(library.value("name"_L1).toString()) : path;
}

bool usesQuickPlay(const QString &mcVersion)
{
    const QStringList parts = mcVersion.split(u'.');
    // The major number is tested first, so "2.0" qualifies although its second part is below 20.
    // "1.20.1" qualifies by its second part and "1.19.4" does not; a version without a dot never
    // does.
    return parts.size() >= 2 && (parts[0].toInt() >= 2 || parts[1].toInt() >= 20);
}

} // namespace

void GameCommandLine::setJvmOptions(int minMemoryMb, int maxMemoryMb,
                                    const QStringList &extraJvmArgs)
{
    // The amounts are stored unchecked. A value below 1 means "not set", and buildJvmArgs() then
    // takes the amount from Settings.
    m_minMemoryMb = minMemoryMb;
    m_maxMemoryMb = maxMemoryMb;
    m_extraJvmArgs = extraJvmArgs;
}

QString GameCommandLine::effectiveGameDir() const
{
    return gameDir.isEmpty() ? Paths::defaultGameDir() : gameDir;
}

QStringList GameCommandLine::buildClasspath(const VersionResolver::Result &version)
{
    QStringList classpath;
    const QString librariesDir = Paths::librariesDir();
    // Java takes a class from the first classpath entry that has it, so the profile's library
    // order is kept and the version's own jar comes last.
    for (const QJsonValue &element : version.profile.value("libraries"_L1).toArray()) {
        if (const QString path = libraryJarPath(element.toObject()); !path.isEmpty())
            classpath.append(librariesDir + u'/' + path);
    }
    // Folder and jar are both named after the version id, so the id "1.20.1-fabric-0.16.0" needs a
    // jar of that name in its own folder, not the one of "1.20.1".
    classpath.append(Paths::versionsDir() + u'/' + version.versionId + u'/' + version.versionId
                     + u".jar"_s);
    return classpath;
}

PlaceholderMap GameCommandLine::jvmPlaceholders(const VersionResolver::Result &version,
                                                const QString &nativesDir)
{
    return {
        {u"natives_directory"_s, nativesDir},
        {u"launcher_name"_s, u"halvoran"_s},
        {u"launcher_version"_s, QString::number(BuiltinSettings::buildNumber())},
        {u"classpath"_s, buildClasspath(version).join(Platform::pathListSeparator())},
    };
}

PlaceholderMap GameCommandLine::gamePlaceholders(const VersionResolver::Result &version,
                                                 const Account &account) const
{
    const QJsonValue type = version.profile.value("type"_L1);
    return {
        {u"auth_player_name"_s, account.name},
        {u"version_name"_s, version.versionId},
        {u"game_directory"_s, effectiveGameDir()},
        {u"assets_root"_s, Paths::assetsDir()},
        {u"assets_index_name"_s,
         version.profile.value("assetIndex"_L1).toObject().value("id"_L1).toString()},
        {u"auth_uuid"_s, account.uuid},
        {u"auth_access_token"_s, account.accessToken},
        {u"clientid"_s, BuiltinSettings::msaClientId()},
        {u"auth_xuid"_s, u"0"_s},
        {u"user_type"_s, u"msa"_s},
        {u"version_type"_s, type.isString() ? type.toString() : u"release"_s},
    };
}

QStringList GameCommandLine::buildJvmArgs(const VersionResolver::Result &version,
                                          const QString &nativesDir) const
{
    const PlaceholderMap jvm = jvmPlaceholders(version, nativesDir);
    const int maxMemory = m_maxMemoryMb < 1 ? Settings::maxMemoryMb() : m_maxMemoryMb;
    const int minMemory = m_minMemoryMb < 1 ? Settings::minMemoryMb() : m_minMemoryMb;
    // The minimum is capped because Java refuses to start with an initial heap above the maximum.
    // The setters do not compare the two amounts: a minimum of 4096 with a maximum of 2048 gives
    // -Xms2048M and -Xmx2048M.
    QStringList arguments{u"-Xms%1M"_s.arg(std::min(minMemory, maxMemory)),
                          u"-Xmx%1M"_s.arg(maxMemory)};
    for (const QString &extra : m_extraJvmArgs) {
        if (!isOverriddenJvmArg(extra))
            arguments.append(extra);
    }
    // These follow the extra arguments, so when a property is given twice the launcher's value is
    // the later one and wins. They make Java, JNA, LWJGL and Netty look for or unpack native files
    // in the one natives folder.
    arguments << u"-Djava.library.path="_s + nativesDir << u"-Djna.tmpdir="_s + nativesDir
              << u"-Dorg.lwjgl.system.SharedLibraryExtractPath="_s + nativesDir
              << u"-Dio.netty.native.workdir="_s + nativesDir;
    arguments += profileArguments(profileArgumentArray(version.profile, "jvm"_L1), jvm);
    // Tested only after the profile's arguments are in. A profile that passes "-cp" itself keeps
    // its own, and one without a "jvm" list still gets a classpath. The extra arguments cannot
    // satisfy the test, since both spellings were filtered out above.
    if (!holdsClasspathOption(arguments))
        arguments << u"-cp"_s << jvm.value(u"classpath"_s);
    return arguments;
}

QStringList GameCommandLine::buildGameArgs(const VersionResolver::Result &version,
                                           const Account &account) const
{
    const PlaceholderMap game = gamePlaceholders(version, account);
    const QJsonArray profileGameArgs = profileArgumentArray(version.profile, "game"_L1);
    // The choice is between whole lists: a profile with even one game argument gets none of the
    // defaults.
    return profileGameArgs.isEmpty() ? defaultGameArgs(game)
                                     : profileArguments(profileGameArgs, game);
}

QStringList GameCommandLine::defaultGameArgs(const PlaceholderMap &game)
{
    // A name missing from the map gives an empty text, so the option keeps a value after it and
    // the pairs do not shift.
    const auto value = [&game](const char *name) { return game.value(QLatin1StringView(name)); };
    return {u"--username"_s,    value("auth_player_name"),  u"--version"_s,   value("version_name"),
            u"--gameDir"_s,     value("game_directory"),    u"--assetsDir"_s, value("assets_root"),
            u"--assetIndex"_s,  value("assets_index_name"), u"--uuid"_s,      value("auth_uuid"),
            u"--accessToken"_s, value("auth_access_token"), u"--userType"_s,  u"msa"_s,
            u"--versionType"_s, value("version_type")};
}

QString GameCommandLine::substitutePlaceholders(const QString &argument, const PlaceholderMap &map)
{
    if (map.isEmpty())
        return argument;
    // One pass from left to right. Inserted values are not scanned again, so a "${" inside a
    // player name or folder stays as it is. With x = 1, "a${x}b" becomes "a1b".
    QString result;
    qsizetype position = 0;
    while (position < argument.size()) {
        const qsizetype open = argument.indexOf("${"_L1, position);
        const qsizetype close = open < 0 ? -1 : argument.indexOf(u'}', open + 2);
        // No complete placeholder is left; the text from position on is added unchanged after the
        // loop.
        if (close < 0)
            break;
        result += QStringView(argument).mid(position, open - position);
        const auto value = map.constFind(argument.mid(open + 2, close - open - 2));
        if (value != map.cend()) {
            result += *value;
            position = close + 1;
        } else {
            // Not ours: keep "${" and look for a placeholder inside the rest.
            result += "${"_L1;
            // Moving past "${" only, not past the "}", lets an inner placeholder still be found.
            // With x = 1, "${a${x}" first fails on the name "a${x", then matches "${x}" and ends
            // as "${a1".
            position = open + 2;
        }
    }
    result += QStringView(argument).mid(position);
    return result;
}

QStringList GameCommandLine::serverJoinArgs(const QString &mcVersion, const QString &serverAddress)
{
    if (usesQuickPlay(mcVersion))
        return {u"--quickPlayMultiplayer"_s, serverAddress};
    QString host = serverAddress;
    QString port = defaultServerPort;
    // Only a single ":" separates a port; IPv6 literals go through whole.
    if (const qsizetype colon = serverAddress.lastIndexOf(u':');
        colon > 0 && serverAddress.indexOf(u':') == colon) {
        host = serverAddress.left(colon);
        port = serverAddress.mid(colon + 1);
    }
    return {u"--server"_s, host, u"--port"_s, port};
}

QStringList GameCommandLine::buildLaunchArgs(const VersionResolver::Result &version,
                                             const Account &account, const QString &nativesDir,
                                             const QStringList &managedJars) const
{
    QStringList arguments = buildJvmArgs(version, nativesDir);
    // This must come before the main class: Java takes options only up to that name and hands
    // everything after it to the game.
    if (!managedJars.isEmpty())
        arguments.append(u"-Dfabric.addMods="_s + managedJars.join(Platform::pathListSeparator()));
    arguments.append(version.profile.value("mainClass"_L1).toString());
    arguments += buildGameArgs(version, account);
    // Both sizes must be positive; with only one set, neither option is passed and the game picks
    // its own window size.
    if (windowWidth > 0 && windowHeight > 0) {
        arguments << u"--width"_s << QString::number(windowWidth) << u"--height"_s
                  << QString::number(windowHeight);
    }
    if (fullscreen)
        arguments.append(u"--fullscreen"_s);
    if (!serverAddress.isEmpty())
        arguments += serverJoinArgs(version.mcVersion, serverAddress);
    // Added last and split at blanks, so a single argument from this variable cannot contain one.
    if (qEnvironmentVariableIsSet(EnvironmentVariables::testExtraGameArgs)) {
        arguments += QString::fromUtf8(qgetenv(EnvironmentVariables::testExtraGameArgs))
                         .split(u' ', Qt::SkipEmptyParts);
    }
    return arguments;
}
