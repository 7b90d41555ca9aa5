#include "net/PartFileWriter.h"

#include <QDateTime>
#include <QThreadPool>

#include <algorithm>

namespace {

// Memory one download may hold for the disk before it stops taking data from the network.
constexpr qint64 backlogLimit = 8 * 1024 * 1024;

// Writing and hashing keep up with the network on two threads. With few threads a writer that
// has work finds one already running and queues behind it; on a pool as wide as the machine
// nearly every hand-over woke an idle thread, a context switch per chunk and per file.
constexpr int writerThreadCount = 2;

// Well inside a core's second-level cache.
constexpr qsizetype hashSliceSize = 256 * 1024;

QThreadPool *writerThreads()
{
    static QThreadPool *const pool = [] {
        static QThreadPool threads;
        threads.setMaxThreadCount(writerThreadCount);
        return &threads;
    }();
    return pool;
}

} // namespace

std::shared_ptr<PartFileWriter> PartFileWriter::open(
    const QString &path, std::optional<QCryptographicHash::Algorithm> digest)
{
    return std::make_shared<PartFileWriter>(path, digest);
}

PartFileWriter::PartFileWriter(const QString &path,
                               std::optional<QCryptographicHash::Algorithm> digest)
    : m_path(path)
    , m_file(path)
{
    if (digest)
        m_hash.emplace(*digest);
    m_opened = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    if (!m_opened)
        m_openError = m_file.errorString();
}

PartFileWriter::~PartFileWriter()
{
    if (m_file.isOpen()) {
        m_file.close();
        m_file.remove();
    }
}

bool PartFileWriter::isOpen() const
{
    return m_opened;
}

QString PartFileWriter::openError() const
{
    return m_openError;
}

QString PartFileWriter::path() const
{
    return m_path;
}

bool PartFileWriter::append(QByteArray chunk)
{
    return enqueue({std::move(chunk), {}});
}

bool PartFileWriter::append(const QSharedPointer<char> &buffer, qsizetype size)
{
    return enqueue({QByteArray::fromRawData(buffer.data(), size), buffer});
}

void PartFileWriter::keepFresh()
{
    enqueue({.bytes = {}, .buffer = {}, .stampTime = true});
}

bool PartFileWriter::enqueue(Chunk chunk)
{
    const QMutexLocker lock(&m_mutex);
    if (m_failed || m_finished || (chunk.bytes.isEmpty() && !chunk.stampTime))
        return true;
    m_backlog += chunk.bytes.size();
    m_chunks.push_back(std::move(chunk));
    schedule();
    if (m_backlog <= backlogLimit)
        return true;
    m_wantsRoom = true;
    return false;
}

void PartFileWriter::setRoomCallback(std::function<void()> onRoom)
{
    const QMutexLocker lock(&m_mutex);
    m_onRoom = std::move(onRoom);
}

bool PartFileWriter::hasFailed() const
{
    const QMutexLocker lock(&m_mutex);
    return m_failed;
}

void PartFileWriter::finish(std::function<void(const Outcome &)> then)
{
    const QMutexLocker lock(&m_mutex);
    m_finished = true;
    m_then = std::move(then);
    schedule();
}

// Under the lock: makes sure one pool task is working through the queue.
void PartFileWriter::schedule()
{
    if (m_draining)
        return;
    m_draining = true;
    writerThreads()->start([self = shared_from_this()] { self->drain(); });
}

void PartFileWriter::drain()
{
    for (;;) {
        Chunk chunk;
        std::function<void(const Outcome &)> then;
        {
            const QMutexLocker lock(&m_mutex);
            if (!m_chunks.empty()) {
                chunk = std::move(m_chunks.front());
                m_chunks.pop_front();
            } else if (m_then) {
                then = std::move(m_then);
                m_then = nullptr;
            } else {
                m_draining = false;
                return;
            }
        }
        if (then) {
            Outcome outcome;
            outcome.size = m_written;
            if (m_hash)
                outcome.digestHex = QString::fromLatin1(m_hash->result().toHex());
            m_file.close();
            {
                const QMutexLocker lock(&m_mutex);
                outcome.written = !m_failed && m_file.error() == QFileDevice::NoError;
                if (!outcome.written)
                    outcome.error = m_failed ? m_writeError : m_file.errorString();
            }
            then(outcome);
            continue;
        }
        const QByteArray &bytes = chunk.bytes;
        const bool written = writeAndHash(bytes);
        // A stamp that fails only makes the file look older; it must not fail the file.
        if (chunk.stampTime
            && !m_file.setFileTime(QDateTime::currentDateTimeUtc(),
                                   QFileDevice::FileModificationTime))
            m_file.unsetError();
        std::function<void()> onRoom;
        {
            const QMutexLocker lock(&m_mutex);
            m_backlog -= bytes.size();
            if (!written) {
                // Nothing later can make the file whole: drop the rest and wake the feeder, so
                // it notices at once instead of waiting for room.
                m_failed = true;
                m_writeError = m_file.errorString();
                m_chunks.clear();
                m_backlog = 0;
            }
            if (m_wantsRoom && (m_failed || m_backlog <= backlogLimit / 2)) {
                m_wantsRoom = false;
                onRoom = m_onRoom;
            }
        }
        if (onRoom)
            onRoom();
    }
}

// In slices, so the hash reads bytes the write has just brought into the cache rather than
// making a second pass over a body of many megabytes from memory.
bool PartFileWriter::writeAndHash(QByteArrayView bytes)
{
    for (qsizetype offset = 0; offset < bytes.size(); offset += hashSliceSize) {
        const QByteArrayView slice = bytes.sliced(offset, std::min(hashSliceSize, bytes.size() - offset));
        // A write the disk takes only part of returns short without a reason; writing on
        // fails, and that failure carries the system's reason ("No space left on device").
        for (qsizetype done = 0; done < slice.size();) {
            const qint64 wrote = m_file.write(slice.data() + done, slice.size() - done);
            if (wrote <= 0)
                return false;
            done += wrote;
        }
        m_written += slice.size();
        if (m_hash)
            m_hash->addData(slice);
    }
    return true;
}
