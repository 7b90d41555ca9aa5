#include "platform/CrossVolumeMove.h"

#include "platform/PartFileName.h"
#include "platform/SaveFileWrite.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Copies all of in to out, unless a stop is asked between two chunks; on failure error holds
// the failing side's reason.
bool copyAll(QFile &in, QFile &out, QString *error, const Platform::StopAsked &stopAsked)
{
    constexpr qint64 chunkBytes = 1024 * 1024;
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    for (;;) {
        if (stopAsked && stopAsked())
            return fail(error, Platform::moveStoppedReason());
        const qint64 got = in.read(chunk.data(), chunkBytes);
        if (got < 0)
            return fail(error, in.errorString());
        if (got == 0)
            return true;
        if (!writeWhole(out, QByteArrayView(chunk.constData(), got), error))
            return false;
    }
}

} // namespace

bool moveFileByCopy(const QString &source, const QString &target, QString *error,
                    const Platform::StopAsked &stopAsked)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, in.errorString());
    QFile out(PartFiles::pathBeside(target));
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(error, out.errorString());
    const auto discard = [&out, error](const QString &reason) {
        out.close();
        out.remove();
        return fail(error, reason);
    };
    QString reason;
    if (!copyAll(in, out, &reason, stopAsked))
        return discard(reason);
    // What a reader of the file may see in them; neither decides whether the move holds.
    out.setPermissions(in.permissions());
    out.setFileTime(in.fileTime(QFileDevice::FileModificationTime),
                    QFileDevice::FileModificationTime);
    if (!syncToDisk(out))
        return discard(qt_error_string());
    out.close();
    // The last moment a stop leaves the source alone: from the rename on the move goes to its end.
    if (stopAsked && stopAsked())
        return discard(Platform::moveStoppedReason());
    if (renameWithoutReplacing(out.fileName(), target, &reason) != RenameOutcome::Moved)
        return discard(reason);
    in.close();
    if (!in.remove()) {
        // Two copies would be a move half done: the one placed goes, the source stays as it was.
        reason = in.errorString();
        QFile::remove(target);
        return fail(error, reason);
    }
    return true;
}
