#pragma once

#include "net/Digest.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QFile>
#include <QMutex>
#include <QSharedPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// Writes one download's body to its ".part" file and hashes it on the way, so a finished file
// never has to be read again. The owner opens it on its own thread and feeds chunks as they arrive;
// writing and hashing run on a small pool shared by all writers, one chunk after another in
// arrival order.
//
// A writer dropped before finish() removes its file once its queued chunks are done with.
class PartFileWriter : public std::enable_shared_from_this<PartFileWriter>
{
public:
    struct Outcome {
        bool written = false; // every chunk reached the file and it closed cleanly
        qint64 size = 0;      // bytes written
        QString digestHex;    // lower-case hex of the chosen digest; empty without one
        QString error;        // when not written: the file system's reason
    };

    // Opens path for writing, truncating it, on the calling thread. digest: the algorithm to
    // hash the body with, if any. Check isOpen() before feeding.
    static std::shared_ptr<PartFileWriter> open(
        const QString &path, std::optional<QCryptographicHash::Algorithm> digest);

    PartFileWriter(const QString &path, std::optional<QCryptographicHash::Algorithm> digest);
    ~PartFileWriter();
    PartFileWriter(const PartFileWriter &) = delete;
    PartFileWriter &operator=(const PartFileWriter &) = delete;

    bool isOpen() const;
    // When the file could not be opened: the file system's reason.
    QString openError() const;
    QString path() const;

    // Queues a chunk. False when the backlog has grown past its limit: the caller should stop
    // feeding until the room callback runs.
    bool append(QByteArray chunk);
    // Queues the first size bytes of buffer without copying them; the writer holds on to the
    // buffer until they are written. Same answer as append(QByteArray).
    bool append(const QSharedPointer<char> &buffer, qsizetype size);

    // Stamps the file as written to now, after the chunks queued so far: a body that reaches
    // the file only at its end still shows as live to another launcher's start-up clean-up.
    void keepFresh();

    // Called on a pool thread when a backlog that refused more has shrunk again.
    void setRoomCallback(std::function<void()> onRoom);

    // True once a write has failed; later chunks are dropped. Any thread.
    bool hasFailed() const;

    // After the last chunk: runs then on a pool thread once every chunk is written and the file
    // is closed. The file is left for then to move or remove.
    void finish(std::function<void(const Outcome &)> then);

private:
    // A queued chunk: its bytes, and the buffer they lie in when they were not copied; or, with
    // no bytes, a request to stamp the file's time.
    struct Chunk {
        QByteArray bytes;
        QSharedPointer<char> buffer;
        bool stampTime = false;
    };

    bool enqueue(Chunk chunk);
    void schedule();
    void drain();
    bool writeAndHash(QByteArrayView bytes);

    const QString m_path;
    QFile m_file;
    bool m_opened = false;
    QString m_openError;
    std::optional<Digest> m_hash;
    qint64 m_written = 0;

    mutable QMutex m_mutex;
    std::deque<Chunk> m_chunks;
    qint64 m_backlog = 0;
    bool m_draining = false;
    bool m_wantsRoom = false;
    bool m_failed = false;
    QString m_writeError; // the reason of the write that failed
    bool m_finished = false;
    std::function<void()> m_onRoom;
    std::function<void(const Outcome &)> m_then;
};
