/*
 * Gives system-dependent names and separators, opens addresses, and writes or moves files on top
 * of shared helpers. The names and separators follow os(), so one pinned value switches them
 * together. A cache write goes to a temporary file and then through replaceFile. A move tries the
 * system's rename first and falls back to a copy only when the volumes differ.
 */
#include "platform/Platform.h"

#include "platform/CrossVolumeMove.h"
#include "platform/SaveFileWrite.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryFile>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

constexpr Platform::Os buildHostOs()
{
#if defined(Q_OS_WIN)
    return Platform::Os::Windows;
#elif defined(Q_OS_MACOS)
    return Platform::Os::MacOs;
#else
    return Platform::Os::Linux;
#endif
}

// Holds an Os value as an int; -1 means nothing is pinned, which works because the enum's values
// start at 0.
std::atomic<int> pinnedOs{-1};

QMutex openUrlHookMutex;
std::function<bool(const QUrl &)> openUrlHook;

} // namespace

namespace Platform {

Os os()
{
    const int pinned = pinnedOs.load();
    return pinned < 0 ? buildHostOs() : static_cast<Os>(pinned);
}

void pinOsForTesting(std::optional<Os> os)
{
    pinnedOs.store(os ? static_cast<int>(*os) : -1);
}

QString osName()
{
    switch (os()) {
    case Os::Windows:
        return u"windows"_s;
    case Os::MacOs:
        return u"osx"_s;
    case Os::Linux:
        break;
    }
    return u"linux"_s;
}

QString javaExecutable()
{
    return os() == Os::Windows ? u"bin/javaw.exe"_s : u"bin/java"_s;
}

QChar pathListSeparator()
{
    return os() == Os::Windows ? u';' : u':';
}

bool openUrl(const QUrl &url)
{
    // The hook is copied under the lock and called after its release, so a hook that itself calls
    // setOpenUrlHook doesn't deadlock on the non-recursive mutex.
    std::function<bool(const QUrl &)> hook;
    {
        const QMutexLocker lock(&openUrlHookMutex);
        hook = openUrlHook;
    }
    return hook ? hook(url) : QDesktopServices::openUrl(url);
}

void setOpenUrlHook(std::function<bool(const QUrl &)> hook)
{
    const QMutexLocker lock(&openUrlHookMutex);
    openUrlHook = std::move(hook);
}

bool writeCacheFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    // A save file would sync to the disk before its rename; a temporary file beside the target
    // is renamed over it without that.
    QTemporaryFile temporary(path + u".XXXXXX"_s);
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!temporary.open())
        return fail(temporary.errorString());
    if (QString reason; !writeWhole(temporary, data, &reason))
        return fail(reason);
    // close() returns nothing, so a failure to flush the last bytes shows only in error(); it must
    // be noticed before the temporary replaces a good file.
    temporary.close();
    if (temporary.error() != QFileDevice::NoError)
        return fail(temporary.errorString());
    if (!replaceFile(temporary.fileName(), path, error))
        return false;
    temporary.setAutoRemove(false); // gone from its name with the rename
    return true;
}

bool moveEntry(const QString &source, const QString &target, QString *error,
               const StopAsked &stopAsked)
{
    if (stopAsked && stopAsked()) {
        if (error)
            *error = moveStoppedReason();
        return false;
    }
    switch (renameWithoutReplacing(source, target, error)) {
    case RenameOutcome::Moved:
        return true;
    case RenameOutcome::Failed:
        return false;
    case RenameOutcome::OtherVolume:
        break;
    }
    // A folder or a link is not copied: the system's word on the rename stands.
    const QFileInfo entry(source);
    // isFile() follows links, so a link to a file needs the second check. On this return error
    // already holds the reason from the rename.
    if (!entry.isFile() || entry.isSymbolicLink())
        return false;
    return moveFileByCopy(source, target, error, stopAsked);
}

QString moveStoppedReason()
{
    return u"the move was stopped"_s;
}

} // namespace Platform
