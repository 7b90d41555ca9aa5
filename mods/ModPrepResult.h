#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// What the mods-folder preparation shares between its steps: the result record, the placement
// map, the managed folder and its jars, which names are jars, and the small path and file
// functions (paths made absolute, the refusal of links, folders made, files compared and
// hashed). Synchronous; any thread (the launch prepares on the thread pool).

// The outcome of a preparation pass or of one of its steps.
struct ModPrepResult {
    QStringList log; // one line per action and per failure, in order
    bool ok = true;
    QString error; // the first failure's message

    void note(const QString &line) { log.append(line); }
    // Logs the message; the first failure also clears ok and becomes error.
    void fail(const QString &message);
    // Appends step's lines and takes over its failure when this one has none yet; returns
    // step.ok.
    bool merge(const ModPrepResult &step);
};

// Lower-case mod id to the file name placed for it, relative to the folder it was placed in.
using ModPlacements = QMap<QString, QString>;

// The folder of the set's managed jars, which the game loads from outside the player's mods
// folder: "../../.halvoran-managed/mods" from modsDir, cleaned.
QString managedModsDir(const QString &modsDir);

// The absolute paths of the managed jars for modsDir, sorted by name case-sensitively; disabled
// jars and "._" files are left out.
QStringList managedModJars(const QString &modsDir);

// Appended to the name of a mod jar or content file the player has switched off.
inline constexpr QLatin1StringView disabledSuffix(".disabled");

// A jar or disabled jar that the preparation looks at: "*.jar" or "*.jar.disabled" in any
// case, except the "._" files some systems leave beside copied files.
bool isModJarName(const QString &name);

// path made absolute (against the current folder) and cleaned of "." and ".." parts.
QString absoluteCleanPath(const QString &path);

// Why nothing is written or moved through path, a link the launcher finds where it keeps its
// own files: someone else made it, and what it points to is not the launcher's.
QString linkRefusal(const QString &path);

// Creates folder with its missing parents; on failure records "Couldn't create folder".
bool ensureFolder(const QString &folder, ModPrepResult &result);

// True when both files can be read whole and hold the same bytes.
bool sameFileContents(const QString &a, const QString &b);

// SHA-256 of the file's contents as 64 lower-case hex digits; empty when it cannot be read.
QString fileSha256(const QString &path);
