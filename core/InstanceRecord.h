#pragma once

#include <QJsonArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>

// One game instance as the rest of the launcher sees it, the request that creates one, and the
// readers of the files that describe an instance folder. Every instance lives in the data
// folder's "instances" folder: its sub-folder "halvoran" is the main instance; any other
// sub-folder holding the marker file and a game folder is an own instance. Pending instances
// still live in the previous launcher's folder.
//
// The readers only read files; they are safe on any thread and report no errors: what cannot
// be read leaves the record's fields at their defaults.
namespace Instances {

struct Info {
    QString id;
    QString name;
    QString mcVersion;
    QString loader;        // "fabric", "vanilla", "neoforge", "quilt", "forge" or "unknown"
    QString loaderVersion; // the Fabric loader's version; empty when none is named
    QString iconKey;       // stored as given; "file" stands for "icon.png" in the folder
    QString folder;        // holds "instance.cfg"; for a pending instance where it will go
    QString gameDir;
    QString source; // provenance; for a pending instance its folder in the old launcher
    bool isMain = false;
    bool pending = false;
    int minMemoryMb = 0; // 0: no override, for every number below too
    int maxMemoryMb = 0;
    QStringList jvmArgs;
    int windowWidth = 0;
    int windowHeight = 0;
    bool fullscreen = false;
    QString fabricLoaderOverride; // used for the main instance only
    QString joinServerAddress;    // host, optionally ":port"
    qint64 lastLaunchTime = 0;    // ms since the Unix epoch; 0 or less: never played
};

struct NewInstance {
    QString name;
    QString mcVersion;
    QString loader = QStringLiteral("fabric"); // "fabric" or "vanilla"
    QString loaderVersion;                     // empty: none named
    QString iconKey;                           // empty: "letter"
    QString source = QStringLiteral("new");    // "new", "halvoran-pack" or "modrinth:<slug>"
};

// Name, icon and launch settings of an own or old instance.
inline constexpr QLatin1String configFileName("instance.cfg");
// Game version and loader components.
inline constexpr QLatin1String packFileName("mmc-pack.json");
// Marks an own instance and says where it came from.
inline constexpr QLatin1String markerFileName("halvoran-instance.json");
// The main instance's launch settings, in its game folder.
inline constexpr QLatin1String mainSettingsFileName(".halvoran-instance.cfg");

// The data folder's "instances" folder; not created here.
QString instancesDir();

// Reads the launch settings (memory, Java arguments, window, loader override, server) of a
// key=value file into record, clamped to sane values; other fields stay as they are.
void readOverrides(const QString &cfgPath, Info &record);

// Fills name, last launch, icon, launch settings, game version and loader of a fresh record
// from the folder's "instance.cfg" and "mmc-pack.json". Leaves id, folder, gameDir, source and
// the flags to the caller.
void readFolder(const QString &folder, Info &record);

// The current UTC time as the marker files store it, for example "2025-03-01T18:04:09Z".
QString markerTimestamp();

// Fills error, when given, with text and returns false: how the store's operations fail.
bool failWith(QString *error, const QString &text);

// Fails as failWith does with "Couldn't write <fileName>: <reason>", the reason being what the
// file system said (for example "No space left on device"); without one the text ends at the
// file name.
bool failWriting(QString *error, const QString &fileName, const QString &reason);

// A display name as it is checked, stored and turned into a folder name: tabs, line breaks and
// the other blank control and separator characters read as blanks, on one trimmed line.
QString cleanName(QString name);

// The one rule for instance names, new or renamed: refuses a name that, cleaned, is empty ("Give
// the instance a name.") or still holds a character PortableNames refuses, which would hide or
// reorder part of it ("The name holds hidden characters Halvoran can't use.").
bool checkName(const QString &name, QString *error);

// Refuses an empty game version ("Pick a Minecraft version.") and a loader other than "fabric"
// or "vanilla" ("That loader isn't supported yet."), in that order.
bool checkPlatform(const QString &loader, const QString &mcVersion, QString *error);

// The pack components the launcher writes for a game version and loader, in order: the game,
// and for Fabric the intermediary mappings and the loader (without "version" when none named).
QJsonArray launcherComponents(const QString &loader, const QString &mcVersion,
                              const QString &loaderVersion);

} // namespace Instances
