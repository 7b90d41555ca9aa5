#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QWindow;

// The launcher's one door to what only the operating system can answer or do. The product
// targets 64-bit Windows; on other hosts each function does the nearest equivalent so that the
// whole launcher builds, runs and is tested there.
//
// Everything here is safe to call from any thread unless noted otherwise.
namespace Platform {

enum class Os { Windows, Linux, MacOs };

// The operating system the launcher behaves as: the build host, unless a test pinned another.
Os os();

// Pins os() to another system, so tests on any host can check the Windows tables; nullopt
// unpins. For tests only; call it before any other thread runs.
void pinOsForTesting(std::optional<Os> os);

// The name the game maker's version rules use: "windows", "linux" or "osx".
QString osName();

// The Java launcher inside a runtime folder: "bin/javaw.exe" on Windows, "bin/java" elsewhere.
QString javaExecutable();

// Separator of the JVM's class path and other path lists: ';' on Windows, ':' elsewhere.
QChar pathListSeparator();

// Total physical memory in bytes, or nullopt when the system does not tell.
std::optional<qint64> totalPhysicalMemory();

// Gives the process its explicit application user model id (Windows shell grouping).
// Call before any window exists. No effect elsewhere.
void setAppUserModelId(const QString &id);

// Asks for a dark title bar on a top-level window; the answer is not reported.
// GUI thread only. No effect where the window manager draws its own decorations.
void enableDarkTitleBar(QWindow *window);

// True while a process with this id exists (also one this user may not signal).
bool isProcessRunning(qint64 processId);

// Hands the launcher over to its update: starts the Windows command script at scriptPath
// through cmd.exe, detached and without a console window; true when it was started. A path
// holding a double quote, "%" or a line break is refused (false) rather than interpreted.
// Elsewhere there is no command interpreter for such a script and the answer is always false.
bool startUpdateScript(const QString &scriptPath);

// Creates the folder at path, which must not exist yet, readable and writable by its owner
// alone from the start. Its parent must exist. On failure returns false and, when given, fills
// error with a short reason.
bool createOwnerOnlyFolder(const QString &path, QString *error = nullptr);

// Opens a web address or a local folder in the user's browser or file manager, through the
// hook when one is set. GUI thread only.
bool openUrl(const QUrl &url);

// Replaces how openUrl opens addresses, so a test can play the browser; an empty function
// restores the desktop's own handling.
void setOpenUrlHook(std::function<bool(const QUrl &)> hook);

enum class FileAccess { Default, OwnerOnly };

// Writes a whole file atomically: afterwards the path holds either its old content or all of
// the new one, never a mix. OwnerOnly files are readable by their owner alone from the first
// byte on. On failure returns false and, when given, fills error with a short reason.
bool writeFileAtomically(const QString &path, const QByteArray &data,
                         FileAccess access = FileAccess::Default, QString *error = nullptr);

// Writes a whole file atomically as writeFileAtomically does, but without waiting for the disk:
// for caches and small preferences that check what they read back, where a file a power cut
// took is simply made again or read as its default. Waiting costs up to tens of milliseconds a
// file on some disks.
bool writeCacheFileAtomically(const QString &path, const QByteArray &data,
                              QString *error = nullptr);

// Moves source over target in one step: afterwards target is either unchanged (false) or the
// former source (true).
bool replaceFile(const QString &source, const QString &target, QString *error = nullptr);

// Moves the file or folder at source to target, never over anything already at target. On one
// volume it is one step. A file on another volume is copied under a part-file name beside
// target and renamed into place only when whole, then source is removed: a copy that fails
// leaves nothing under target and source as it was. A folder or a link is not copied across
// volumes. On failure returns false and, when given, fills error with the system's short reason
// for the step that failed (for a copy on a full disk "No space left on device", not that the
// volumes differ).
//
// stopAsked, when given, is asked before the move starts and between the steps of a copy; once
// it says yes the move ends like a copy that failed, until its copy is renamed into place, after
// which the move goes to its end. Called on the moving thread.
using StopAsked = std::function<bool()>;
bool moveEntry(const QString &source, const QString &target, QString *error = nullptr,
               const StopAsked &stopAsked = {});
// The reason a move gives when stopAsked ended it.
QString moveStoppedReason();

// Removes path with everything below it; on Unix also a tree deeper than the system's path
// length limit (PATH_MAX). A link is removed as a link: what it points to is never touched.
// True when nothing is left of it; else failedEntry and reason, when given, name the first entry
// that stayed and what the system said about it. The rest is removed all the same.
bool removeTree(const QString &path, QString *failedEntry = nullptr, QString *reason = nullptr);

// What one look at a path tells without opening it, for caches that must notice a change.
struct FileStamp {
    bool exists = false;
    bool isFile = false; // a regular file, also behind a link
    qint64 size = 0;     // of a regular file
    qint64 modifiedNs = 0; // since the Unix epoch, to the file system's precision

    bool operator==(const FileStamp &) const = default;
};

// The stamp of path, links followed, in one call to the system; nothing there reads as a
// stamp that does not exist.
FileStamp fileStamp(const QString &path);

} // namespace Platform
