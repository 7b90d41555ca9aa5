#include "platform/SaveFileWrite.h"

#include <QSaveFile>

#if defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

bool syncToDisk(QFileDevice &file)
{
#if defined(Q_OS_WIN)
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
#else
    return ::fsync(file.handle()) == 0;
#endif
}

bool writeWhole(QFileDevice &file, QByteArrayView data, QString *error)
{
    const auto fail = [&file, error] {
        if (error)
            *error = file.errorString();
        return false;
    };
    for (qsizetype done = 0; done < data.size();) {
        const qint64 written = file.write(data.data() + done, data.size() - done);
        if (written <= 0)
            return fail();
        done += written;
    }
    // Buffered bytes meet a full disk only at the flush; one cut short keeps the rest, and the
    // next one says why it can't go.
    if (!file.flush() && !file.flush())
        return fail();
    return true;
}

bool writeThroughSaveFile(const QString &path, const QByteArray &data, bool ownerOnly,
                          QString *error)
{
    QSaveFile file(path);
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The temporary file takes over the old file's permissions; narrow them before any byte
    // of a private file is written.
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(file.errorString());
    // Small writes only land in the buffer: their failure shows at the flush, which commit()
    // would swallow.
    if (QString reason; !writeWhole(file, data, &reason))
        return fail(reason);
    // The save file only tries to sync and ignores the answer; here a failed sync fails the
    // write.
    if (!syncToDisk(file))
        return fail(QStringLiteral("could not sync %1 to the disk").arg(path));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
