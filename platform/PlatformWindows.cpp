#include "platform/Platform.h"

#include "platform/CrossVolumeMove.h"
#include "platform/SaveFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QWindow>

#include <windows.h>

#include <dwmapi.h>
#include <sddl.h>
#include <shobjidl.h>

#include <filesystem>
#include <iterator>
#include <system_error>

namespace {

// Inside double quotes cmd.exe still acts on a quote (ends the quoting), on "%" (expands a
// variable) and on a line break (ends the command); such text is refused rather than escaped.
bool isQuotableForCmd(const QString &text)
{
    for (const QChar c : text) {
        if (c == u'"' || c == u'%' || c == u'\r' || c == u'\n' || c.isNull())
            return false;
    }
    return true;
}

// The system's sentence for the last error, or its number when the system has none.
QString lastErrorText()
{
    const DWORD code = GetLastError();
    wchar_t text[512];
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                       0, text, DWORD(std::size(text)), nullptr);
    if (length == 0)
        return QString::number(code);
    return QString::fromWCharArray(text, int(length)).trimmed();
}

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// Writes data to a fresh file that only its owner may open, then moves it over path.
bool writeOwnerOnlyFile(const QString &path, const QByteArray &data, QString *error)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Protected DACL with a single entry: full access for the file's owner.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)", SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        if (error)
            *error = lastErrorText();
        return false;
    }
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    const QString temporary =
        path + QStringLiteral(".tmp-") + QUuid::createUuid().toString(QUuid::Id128);
    const std::wstring nativeTemporary = nativePath(temporary);
    HANDLE handle = CreateFileW(nativeTemporary.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    LocalFree(descriptor);
    if (handle == INVALID_HANDLE_VALUE) {
        if (error)
            *error = lastErrorText();
        return false;
    }
    DWORD written = 0;
    const bool ok =
        WriteFile(handle, data.constData(), static_cast<DWORD>(data.size()), &written, nullptr)
        && written == static_cast<DWORD>(data.size()) && FlushFileBuffers(handle);
    if (!ok && error)
        *error = lastErrorText();
    CloseHandle(handle);
    if (ok && Platform::replaceFile(temporary, path, error))
        return true;
    DeleteFileW(nativeTemporary.c_str());
    return false;
}

// The first entry of a tree that stayed, and why.
struct TreeFailure {
    QString entry;
    QString reason;

    bool note(const QString &path, const QString &why)
    {
        if (entry.isEmpty()) {
            entry = path;
            reason = why;
        }
        return false;
    }
};

// Read-only files cannot be deleted on Windows; the copy of an old instance can hold some.
bool removeTreeFile(const QString &path, TreeFailure &failure)
{
    QFile file(path);
    if (file.remove())
        return true;
    const QString reason = file.errorString();
    if (file.setPermissions(file.permissions() | QFileDevice::WriteUser) && file.remove())
        return true;
    return failure.note(path, reason);
}

// QDir::rmdir says only that it failed; the system is asked in a way that tells why.
bool removeEmptyFolder(const QString &path, TreeFailure &failure)
{
    std::error_code error;
    // Without an error code nothing was there any more: gone is what was asked.
    if (std::filesystem::remove(QFileInfo(path).filesystemAbsoluteFilePath(), error) || !error)
        return true;
    return failure.note(path, QString::fromLocal8Bit(error.message()));
}

bool removeTreeEntry(const QString &path, TreeFailure &failure)
{
    const QFileInfo entry(path);
    // A link to a folder is a folder entry here.
    if (entry.isSymbolicLink() || entry.isJunction())
        return QFile::remove(path) || removeEmptyFolder(path, failure);
    if (!entry.exists())
        return true;
    if (!entry.isDir())
        return removeTreeFile(path, failure);
    bool emptied = true;
    const QFileInfoList children = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                                | QDir::Hidden | QDir::System,
                                                            QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &child : children)
        emptied = removeTreeEntry(child.filePath(), failure) && emptied;
    return emptied && removeEmptyFolder(path, failure);
}

} // namespace

namespace Platform {

std::optional<qint64> totalPhysicalMemory()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return std::nullopt;
    return static_cast<qint64>(status.ullTotalPhys);
}

void setAppUserModelId(const QString &id)
{
    SetCurrentProcessExplicitAppUserModelID(id.toStdWString().c_str());
}

void enableDarkTitleBar(QWindow *window)
{
    if (!window)
        return;
    const BOOL dark = TRUE;
    constexpr DWORD useImmersiveDarkMode = 20;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window->winId()), useImmersiveDarkMode, &dark,
                          sizeof(dark));
}

bool isProcessRunning(qint64 processId)
{
    if (processId <= 0 || processId > static_cast<qint64>(MAXDWORD))
        return false;
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD exitCode = 0;
    const bool running = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

bool startUpdateScript(const QString &scriptPath)
{
    if (!isQuotableForCmd(scriptPath))
        return false;
    // /d skips AutoRun commands; /v:off keeps "!" literal whatever the machine's
    // delayed-expansion default is.
    // The interpreter by its full path: a bare "cmd.exe" is looked up in the launcher's own and
    // the current folder first, where a planted copy would run instead.
    wchar_t systemFolder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(systemFolder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    const std::wstring interpreter = std::wstring(systemFolder, length) + L"\\cmd.exe";
    const QString command = QStringLiteral("cmd.exe /d /v:off /c call \"")
                            + QDir::toNativeSeparators(scriptPath) + QStringLiteral("\"");
    std::wstring commandLine = command.toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // A hidden console rather than none: the script's own console tools then share it instead
    // of each opening a window of its own.
    if (!CreateProcessW(interpreter.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool createOwnerOnlyFolder(const QString &path, QString *error)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Protected DACL with a single entry, inherited by everything created inside: full access
    // for the owner.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:P(A;OICI;FA;;;OW)", SDDL_REVISION_1, &descriptor, nullptr)) {
        if (error)
            *error = lastErrorText();
        return false;
    }
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    const bool created = CreateDirectoryW(nativePath(path).c_str(), &attributes);
    if (!created && error)
        *error = lastErrorText();
    LocalFree(descriptor);
    return created;
}

bool writeFileAtomically(const QString &path, const QByteArray &data, FileAccess access,
                         QString *error)
{
    if (access == FileAccess::OwnerOnly)
        return writeOwnerOnlyFile(path, data, error);
    return writeThroughSaveFile(path, data, false, error);
}

bool replaceFile(const QString &source, const QString &target, QString *error)
{
    if (MoveFileExW(nativePath(source).c_str(), nativePath(target).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (error)
        *error = lastErrorText();
    return false;
}

} // namespace Platform

RenameOutcome renameWithoutReplacing(const QString &source, const QString &target, QString *error)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails on anything already at target, and
    // without MOVEFILE_COPY_ALLOWED it never copies.
    if (MoveFileExW(nativePath(source).c_str(), nativePath(target).c_str(), 0))
        return RenameOutcome::Moved;
    const bool otherVolume = GetLastError() == ERROR_NOT_SAME_DEVICE;
    if (error)
        *error = lastErrorText();
    return otherVolume ? RenameOutcome::OtherVolume : RenameOutcome::Failed;
}

namespace Platform {

bool removeTree(const QString &path, QString *failedEntry, QString *reason)
{
    TreeFailure failure;
    if (removeTreeEntry(path, failure))
        return true;
    if (failedEntry)
        *failedEntry = failure.entry;
    if (reason)
        *reason = failure.reason;
    return false;
}

FileStamp fileStamp(const QString &path)
{
    const std::wstring native = nativePath(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(native.c_str(), GetFileExInfoStandard, &data))
        return {};
    DWORD attributes = data.dwFileAttributes;
    FILETIME written = data.ftLastWriteTime;
    quint64 size = (quint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // A link or junction answers for itself; its target is asked through a handle.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        const HANDLE handle =
            CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return {};
        BY_HANDLE_FILE_INFORMATION target{};
        const bool known = GetFileInformationByHandle(handle, &target);
        CloseHandle(handle);
        if (!known)
            return {};
        attributes = target.dwFileAttributes;
        written = target.ftLastWriteTime;
        size = (quint64(target.nFileSizeHigh) << 32) | target.nFileSizeLow;
    }
    // File times count 100 ns steps from 1601.
    constexpr qint64 unixEpochInFileTime = 116444736000000000;
    const qint64 fileTime = qint64((quint64(written.dwHighDateTime) << 32) | written.dwLowDateTime);
    FileStamp stamp;
    stamp.exists = true;
    stamp.isFile = !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
    stamp.size = stamp.isFile ? qint64(size) : 0;
    stamp.modifiedNs = (fileTime - unixEpochInFileTime) * 100;
    return stamp;
}

} // namespace Platform
