#pragma once

#include "game/VersionResolver.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct Account;

// Placeholder name (without "${" and "}") to its value.
using PlaceholderMap = QHash<QString, QString>;

// The game's command line: JVM options, main class and game arguments for a resolved version,
// an account and the per-run settings below. Reads the version profile, the data-folder paths
// and the memory settings; changes nothing. Never fails: a missing profile key gives an empty
// value. GUI thread (the settings are read).
class GameCommandLine
{
public:
    // Per-run settings, written by the owner before a launch.
    int windowWidth = 0; // "--width"/"--height" only when both are above 0
    int windowHeight = 0;
    bool fullscreen = false;
    QString serverAddress; // joined at start; empty for none
    QString gameDir;       // empty: Paths::defaultGameDir()

    // Memory in MB (below 1: the launcher setting) and the instance's own JVM arguments.
    void setJvmOptions(int minMemoryMb, int maxMemoryMb, const QStringList &extraJvmArgs);

    // gameDir, or Paths::defaultGameDir() when it is empty.
    QString effectiveGameDir() const;

    // One absolute path per library jar the profile admits here, in profile order, then the
    // client jar. Entries are neither de-duplicated nor checked for existence.
    static QStringList buildClasspath(const VersionResolver::Result &version);

    QStringList buildJvmArgs(const VersionResolver::Result &version,
                             const QString &nativesDir) const;
    QStringList buildGameArgs(const VersionResolver::Result &version, const Account &account) const;

    // The whole argument list after the program: JVM options, "-Dfabric.addMods=" when there are
    // managed jars, the profile's main class (empty when it names none), game arguments, window
    // size, fullscreen, server join and HALVORAN_TEST_EXTRA_GAME_ARGS.
    QStringList buildLaunchArgs(const VersionResolver::Result &version, const Account &account,
                                const QString &nativesDir, const QStringList &managedJars) const;

    static PlaceholderMap jvmPlaceholders(const VersionResolver::Result &version,
                                          const QString &nativesDir);
    PlaceholderMap gamePlaceholders(const VersionResolver::Result &version,
                                    const Account &account) const;

    // The game arguments of a profile that brings none.
    static QStringList defaultGameArgs(const PlaceholderMap &game);

    // Replaces every "${name}" whose name the map holds, in one pass from left to right: text
    // that a value brings in is never looked at again, so a folder or player name holding
    // "${...}" comes out as written.
    static QString substitutePlaceholders(const QString &argument, const PlaceholderMap &map);

    // The arguments that join serverAddress at start for game version mcVersion: quick play from
    // 1.20 on, else "--server" and "--port".
    static QStringList serverJoinArgs(const QString &mcVersion, const QString &serverAddress);

private:
    int m_minMemoryMb = 0;
    int m_maxMemoryMb = 0;
    QStringList m_extraJvmArgs;
};
