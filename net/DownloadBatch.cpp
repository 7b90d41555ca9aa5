#include "net/DownloadBatch.h"

#include "net/Downloader.h"

#include "core/PartFiles.h"
#include "net/FileHash.h"
#include "net/HttpFetch.h"
#include "net/NetworkAccess.h"
#include "net/PartFileWriter.h"
#include "net/RetrySchedule.h"
#include "net/ThreadHandoff.h"
#include "net/WatchedRequest.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSharedPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A network manager keeps at most six connections per host (HTTP/1.1) and moves all its data
// through one network thread; requests beyond that only queue inside it.
constexpr int requestsPerManager = 6;
// What a reply may hold unread; beyond it the network layer stops reading the socket, so a
// slow disk holds back the download instead of filling memory.
constexpr qint64 replyReadBufferSize = 1024 * 1024;
// Bodies reach the writer in portions of about this size: the network hands them over in small
// pieces, and each hand-over to the thread pool costs a wake-up.
constexpr qsizetype writePortionSize = 512 * 1024;
// A body of known size can be received into one buffer that the network thread fills directly
// and the writer takes as it is: none of its bytes is copied on the way or handed over piece by
// piece. Such buffers, from the request until their bytes are written, hold at most this much
// memory together; bodies beyond it (or of unknown size) stream.
constexpr qint64 wholeBodyBudget = 64 * 1024 * 1024;

// The most bytes the body may hold: its documented size, else its job's limit.
qint64 sizeLimitOf(const Downloader::Job &job)
{
    if (job.size >= 0)
        return job.size;
    return job.sizeLimit >= 0 ? job.sizeLimit : Downloader::defaultSizeLimit;
}

// The buffer the network layer receives the whole body into, or null when the body streams.
QSharedPointer<char> wholeBodyOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::DownloadBufferAttribute)
        .value<QSharedPointer<char>>();
}

// Moves what the reply holds to the end of buffer in one copy (readAll() and then appending
// would copy every byte twice). Returns the number of bytes moved.
qint64 takeAvailable(QNetworkReply &reply, QByteArray &buffer)
{
    const qint64 available = reply.bytesAvailable();
    if (available <= 0)
        return 0;
    const qsizetype before = buffer.size();
    buffer.resize(before + available);
    const qint64 read = std::max(reply.read(buffer.data() + before, available), qint64(0));
    buffer.resize(before + read);
    return read;
}

} // namespace

std::optional<QCryptographicHash::Algorithm> decidingAlgorithm(const Downloader::Job &job)
{
    if (!job.sha1.isEmpty())
        return QCryptographicHash::Sha1;
    if (!job.sha256.isEmpty())
        return QCryptographicHash::Sha256;
    return std::nullopt;
}

QString decidingDigest(const Downloader::Job &job)
{
    return job.sha1.isEmpty() ? job.sha256 : job.sha1;
}

struct DownloadBatch::Transfer {
    Job job;
    QNetworkAccessManager *manager = nullptr;
    QNetworkReply *reply = nullptr; // null once finished
    std::shared_ptr<PartFileWriter> writer;
    qint64 wholeBodyReserved = 0;   // of the batch's budget for whole bodies
    QSharedPointer<char> wholeBody; // set when the body is received whole
    QByteArray unwritten; // received, not yet handed to the writer
    bool paused = false;  // the writer's backlog is full; reading waits for room
    HostDelivery::Flow flow;
    QElapsedTimer sinceStamp; // since the part file was opened or last stamped
};

// Why an attempt failed.
struct DownloadBatch::Failure {
    enum class Kind {
        // These three name the target and the system's reason (writeDetail): the ".part" is
        // hidden, and the player needs to know why (a full disk, say).
        PartNotOpened,
        Network, // detail: the request outcome's reason
        Checksum,
        TooLarge, // detail: the request outcome's reason, with the limit
        PartNotWritten,
        NotReplaced,
    };
    Kind kind;
    QString detail;
    bool retryable = false;
    QString hostText = {}; // a network failure's, naming its host; else empty

    static QString writeDetail(const QString &target, const QString &reason)
    {
        return reason.isEmpty() ? target : Downloader::tr("%1: %2").arg(target, reason);
    }

    QString text() const
    {
        switch (kind) {
        case Kind::Network:
        case Kind::TooLarge:
            return detail;
        case Kind::Checksum:
            return Downloader::tr("checksum mismatch");
        case Kind::PartNotOpened:
        case Kind::PartNotWritten:
        case Kind::NotReplaced:
            return Downloader::tr("Can't write %1").arg(detail);
        }
        return QString();
    }
};

DownloadBatch::DownloadBatch(QObject *parent)
    : QObject(parent)
    , m_silenceWatch(this) // a child, so it moves to the batch's thread with it
    , m_handoff(ThreadHandoff::create(this))
{
}

DownloadBatch::~DownloadBatch()
{
    m_handoff->close();
    for (const std::shared_ptr<Transfer> &transfer : std::as_const(m_transfers)) {
        transfer->reply->disconnect(this);
        transfer->reply->abort();
        transfer->reply->deleteLater();
    }
}

void DownloadBatch::add(const Job &job)
{
    if (m_addedPaths.contains(job.path))
        return;
    m_addedPaths.insert(job.path);
    m_queue.enqueue(job);
    ++m_total;
}

void DownloadBatch::start(int parallel, const ManagerSetup &setup,
                          const Downloader::Timings &timings)
{
    m_maxParallel = parallel < 2 ? 1 : parallel;
    m_started = true;
    m_managerSetup = setup;
    m_timings = timings;
    m_delivery.start(m_timings.hostGiveUpMs, m_timings.silenceNoticeMs);
    m_silenceWatch.setInterval(std::max(50, m_timings.silenceNoticeMs / 4));
    connect(&m_silenceWatch, &QTimer::timeout, this, &DownloadBatch::watchSilence);
    m_silenceWatch.start();
    const int wanted = (m_maxParallel + requestsPerManager - 1) / requestsPerManager;
    while (m_managers.size() < wanted)
        m_managers.append(newManager());
    pump();
}

// The batch's requests go through managers of its own, set up like the owner's: the owner's
// manager is shared with other services, whose requests the batch's fresh starts after a
// broken connection must not disturb. Several of them keep a wide batch really in flight.
QNetworkAccessManager *DownloadBatch::newManager()
{
    auto *manager = new NetworkAccess(this);
    manager->setProxy(m_managerSetup.proxy);
    manager->setStrictTransportSecurityEnabled(m_managerSetup.strictTransportSecurity);
    return manager;
}

qsizetype DownloadBatch::transfersThrough(const QNetworkAccessManager *manager) const
{
    return std::count_if(m_transfers.cbegin(), m_transfers.cend(),
                         [manager](const std::shared_ptr<Transfer> &transfer) {
                             return transfer->manager == manager;
                         });
}

QNetworkAccessManager *DownloadBatch::leastBusyManager() const
{
    return *std::min_element(m_managers.cbegin(), m_managers.cend(),
                             [this](const auto *left, const auto *right) {
                                 return transfersThrough(left) < transfersThrough(right);
                             });
}

// After a broken connection later requests should start on fresh connections. Clearing the
// manager's cache would strand the transfers still running on it, so it is retired instead:
// it serves no new request and goes once its last transfer has ended.
void DownloadBatch::replaceManager(QNetworkAccessManager *manager)
{
    const qsizetype index = m_managers.indexOf(manager);
    if (index < 0)
        return; // already replaced after an earlier failure on it
    m_managers[index] = newManager();
}

void DownloadBatch::releaseIfRetired(QNetworkAccessManager *manager)
{
    if (!m_managers.contains(manager) && transfersThrough(manager) == 0)
        manager->deleteLater();
}

void DownloadBatch::pump()
{
    while (m_active + m_checking < m_maxParallel && !m_queue.isEmpty())
        checkTarget(m_queue.dequeue());
    finishIfIdle();
}

void DownloadBatch::finishIfIdle()
{
    if (!m_started || m_finishedEmitted || m_active > 0 || m_checking > 0 || m_settling > 0
        || m_pendingRetries > 0 || !m_queue.isEmpty())
        return;
    m_finishedEmitted = true;
    m_silenceWatch.stop();
    Q_EMIT finished(!m_failed, m_error);
}

// A present file may have to be hashed, which can take long: that runs on the pool, and the
// answer comes back here. A missing one (the usual case on a fresh install) costs one failed
// stat, so its ".part" is opened right here and the request goes out at once: the round trip
// through the pool would cost two thread wake-ups per file. Only requests are started here;
// the bodies are received by the network threads, so a slow file creation delays the next
// request but never the data in flight.
void DownloadBatch::checkTarget(const Job &job)
{
    if (!QFileInfo::exists(job.path)) {
        startJob(job, openPart(job));
        return;
    }
    ++m_checking;
    QThreadPool::globalInstance()->start([this, handoff = m_handoff, job] {
        std::shared_ptr<PartFileWriter> writer;
        if (!Downloader::fileMatches(job))
            writer = openPart(job);
        handoff->deliver([this, job, writer] { onTargetChecked(job, writer); });
    });
}

// Usually the folder is there already (or was made for an earlier file): it is made only
// when the first try fails.
std::shared_ptr<PartFileWriter> DownloadBatch::openPart(const Job &job)
{
    const QString partPath = PartFiles::pathBeside(job.path);
    std::shared_ptr<PartFileWriter> writer = PartFileWriter::open(partPath, decidingAlgorithm(job));
    if (!writer->isOpen() && QDir().mkpath(QFileInfo(partPath).absolutePath()))
        writer = PartFileWriter::open(partPath, decidingAlgorithm(job));
    return writer;
}

void DownloadBatch::onTargetChecked(const Job &job, const std::shared_ptr<PartFileWriter> &writer)
{
    --m_checking;
    if (m_givenUp) {
        // The writer removes its file as it goes.
    } else if (writer) {
        startJob(job, writer);
    } else {
        ++m_done;
        Q_EMIT progress(m_done, m_total, m_bytes);
    }
    pump();
}

void DownloadBatch::startJob(Job job, const std::shared_ptr<PartFileWriter> &writer)
{
    if (++job.attempt == 1)
        startSchedule(job);
    if (!writer->isOpen()) {
        // Nothing could be stored, so no request goes out.
        endAttempt(job, {Failure::Kind::PartNotOpened,
                         Failure::writeDetail(job.path, writer->openError())});
        return;
    }

    ++m_active;
    auto transfer = std::make_shared<Transfer>();
    transfer->job = job;
    transfer->writer = writer;
    transfer->manager = leastBusyManager();
    const bool whole = job.size > 0 && m_wholeBodyReserved + job.size <= wholeBodyBudget;
    // The network layer fills such a buffer from HTTP/1.1 answers only: HTTP/2 hands its data
    // over in pieces regardless.
    QNetworkRequest request = launcherRequest(job.url, m_timings.transferTimeoutMs,
                                              !whole && !m_transient.http2Off);
    if (whole) {
        // Taken only for an answer that announces at most this length.
        request.setAttribute(QNetworkRequest::MaximumDownloadBufferSizeAttribute, job.size);
        transfer->wholeBodyReserved = job.size;
        m_wholeBodyReserved += job.size;
    }
    transfer->reply = WatchedRequest::get(transfer->manager, request);
    transfer->reply->setReadBufferSize(replyReadBufferSize);
    // The body goes to disk as it comes; the door ends it once it passes its size or limit.
    WatchedRequest::capBody(transfer->reply, sizeLimitOf(job));
    transfer->flow = m_delivery.begin(job.url.host());
    transfer->sinceStamp.start();
    m_transfers.append(transfer);

    const std::weak_ptr<Transfer> weak = transfer;
    writer->setRoomCallback([this, handoff = m_handoff, weak] {
        handoff->deliver([this, weak] {
            if (const std::shared_ptr<Transfer> transfer = weak.lock())
                resumeBody(*transfer);
        });
    });
    // Each answer (a redirect's too) says anew whether its body comes whole.
    connect(transfer->reply, &QNetworkReply::metaDataChanged, this, [weak] {
        if (const std::shared_ptr<Transfer> transfer = weak.lock())
            transfer->wholeBody = wholeBodyOf(transfer->reply);
    });
    // (The network layer also reports progress of nothing, at the start and at the end.)
    connect(transfer->reply, &QNetworkReply::downloadProgress, this,
            [this, weak](qint64 received) {
        if (const std::shared_ptr<Transfer> transfer = weak.lock(); transfer && received > 0)
            noteData(*transfer, received);
    });
    connect(transfer->reply, &QNetworkReply::readyRead, this, [this, weak] {
        if (const std::shared_ptr<Transfer> transfer = weak.lock())
            readBody(*transfer);
    });
    connect(transfer->reply, &QNetworkReply::finished, this, [this, weak] {
        if (const std::shared_ptr<Transfer> transfer = weak.lock())
            onJobFinished(transfer);
    });
}

void DownloadBatch::readBody(Transfer &transfer)
{
    if (!transfer.reply || transfer.wholeBody || transfer.paused || !transfer.reply->isOpen())
        return;
    m_bytes += takeAvailable(*transfer.reply, transfer.unwritten);
    if (transfer.unwritten.size() >= writePortionSize
        && !transfer.writer->append(std::exchange(transfer.unwritten, {}))) {
        transfer.paused = true;
        // The disk holds the body back, not the host.
        WatchedRequest::hold(transfer.reply);
    }
    // A file that cannot be written will not get better: stop fetching it (a reply that has
    // ended already must not be aborted again).
    if (transfer.writer->hasFailed() && transfer.reply->isRunning())
        transfer.reply->abort();
}

void DownloadBatch::resumeBody(Transfer &transfer)
{
    transfer.paused = false;
    if (transfer.reply)
        WatchedRequest::resume(transfer.reply);
    readBody(transfer);
}

void DownloadBatch::onJobFinished(const std::shared_ptr<Transfer> &transfer)
{
    QNetworkReply *reply = transfer->reply;
    transfer->reply = nullptr;
    m_transfers.removeOne(transfer);
    reply->deleteLater();
    if (const QSharedPointer<char> body = std::exchange(transfer->wholeBody, {})) {
        // Nothing of it was read, so what is available is all that arrived. After a failure
        // the network thread may still be filling the buffer, and the file is dropped anyway.
        const qint64 received = reply->bytesAvailable();
        m_bytes += received;
        if (reply->error() == QNetworkReply::NoError)
            transfer->writer->append(body, received);
    } else {
        if (reply->isOpen())
            m_bytes += takeAvailable(*reply, transfer->unwritten);
        transfer->writer->append(std::exchange(transfer->unwritten, {}));
    }
    --m_active;

    const RequestOutcome outcome = WatchedRequest::outcome(reply);
    std::optional<Failure> failure;
    if (outcome.kind == RequestOutcome::Kind::TooLarge) {
        // Past a documented size the body is a wrong one, retried like any mismatch; past the
        // limit of a body of unknown size it is no file of ours, and the source would only send
        // it again (an installer of 600 MiB, five times over).
        const Job &job = transfer->job;
        failure =
            Failure{Failure::Kind::TooLarge, outcome.reason, job.size >= 0 && !job.mismatchIsFinal};
    } else if (!outcome.succeeded() && !transfer->writer->hasFailed()) {
        // (An abort for a failed write is reported as that, not as a network failure.)
        failure = Failure{Failure::Kind::Network, outcome.reason, outcome.retryable(),
                          outcome.hostText()};
        // Judged as the transfer ends: whether its data still came is a matter of this moment.
        m_schedules[transfer->job.path].hostFailed(m_delivery, transfer->flow);
        if (failure->retryable)
            noteHostFailure(*transfer, outcome);
    }
    settle(transfer, failure);
    if (failure && failure->retryable) {
        const int transientBefore = m_transient.count;
        noteTransientFailure(m_transient, nullptr, reply);
        if (m_transient.count != transientBefore)
            replaceManager(transfer->manager);
    }
    releaseIfRetired(transfer->manager);
}

// Closes the ".part" file on the pool and, unless the attempt already failed, checks it and
// moves it into place; the rest of the attempt continues back on this thread.
void DownloadBatch::settle(const std::shared_ptr<Transfer> &transfer, std::optional<Failure> failure)
{
    ++m_settling;
    const Job job = transfer->job;
    const QString partPath = transfer->writer->path();
    const qint64 wholeBodyReserved = transfer->wholeBodyReserved;
    transfer->writer->finish([this, handoff = m_handoff, job, partPath, wholeBodyReserved,
                              failure](const PartFileWriter::Outcome &outcome) mutable {
        if (failure)
            QFile::remove(partPath);
        else
            failure =
                placeDownload(job, partPath, outcome);
        // The writer is done with the body's buffer by now.
        handoff->deliver([this, job, failure, wholeBodyReserved] {
            --m_settling;
            m_wholeBodyReserved -= wholeBodyReserved;
            if (!failure)
                completeJob(job);
            else
                endAttempt(job, *failure);
            pump();
        });
    });
}

std::optional<DownloadBatch::Failure>
DownloadBatch::placeDownload(const Job &job, const QString &partPath,
                             const PartFileWriter::Outcome &outcome)
{
    std::optional<Failure> failure;
    if (!outcome.written) {
        failure =
            Failure{Failure::Kind::PartNotWritten, Failure::writeDetail(job.path, outcome.error)};
    } else if ((job.size >= 0 && outcome.size != job.size)
               || (decidingAlgorithm(job)
                   && !sameHexDigest(outcome.digestHex, decidingDigest(job)))) {
        failure = Failure{Failure::Kind::Checksum, QString(), !job.mismatchIsFinal};
    } else {
        if (job.executable) {
            QFile::setPermissions(partPath, QFile::permissions(partPath) | QFile::ExeOwner
                                                | QFile::ExeUser | QFile::ExeGroup
                                                | QFile::ExeOther);
        }
        // One atomic step: the old target stays whole until the new one replaces it.
        QString reason;
        if (Platform::replaceFile(partPath, job.path, &reason))
            return std::nullopt;
        qInfo("DOWNLOAD_REPLACE_FAILED %s: %s", qPrintable(job.path), qPrintable(reason));
        failure = Failure{Failure::Kind::NotReplaced, Failure::writeDetail(job.path, reason)};
    }
    QFile::remove(partPath);
    return failure;
}

void DownloadBatch::startSchedule(const Job &job)
{
    QString fileName = QFileInfo(job.path).fileName();
    if (fileName.isEmpty())
        fileName = job.url.fileName();
    RetrySchedule &schedule = m_schedules[job.path];
    schedule = RetrySchedule(fileName, {.attemptMs = m_timings.transferTimeoutMs},
                             [this](const QString &line) { Q_EMIT notice(line); });
    schedule.start();
}

void DownloadBatch::completeJob(const Job &job)
{
    // (A game install holds thousands of files: their schedules go as they end.)
    if (m_schedules.contains(job.path))
        m_schedules.take(job.path).succeeded();
    m_delivery.noteDelivered(job.url.host());
    m_quietHosts.remove(job.url.host());
    ++m_done;
    Q_EMIT progress(m_done, m_total, m_bytes);
}

void DownloadBatch::noteData(Transfer &transfer, qint64 received)
{
    m_delivery.noteData(transfer.flow, received);
    // Bodies reach their files in portions, a whole one only at its end.
    if (transfer.sinceStamp.elapsed() >= m_timings.partRefreshMs) {
        transfer.writer->keepFresh();
        transfer.sinceStamp.restart();
    }
    if (m_delivery.isFlowing(transfer.flow))
        m_quietHosts.remove(transfer.job.url.host());
}

// Says once per quiet spell which host the batch is waiting for: a hung server shows at once,
// not only when its time-outs end.
void DownloadBatch::watchSilence()
{
    QHash<QString, bool> allQuiet;
    for (const std::shared_ptr<Transfer> &transfer : std::as_const(m_transfers)) {
        const QString host = transfer->job.url.host();
        const bool quiet = m_delivery.quietFor(transfer->flow) >= m_timings.silenceNoticeMs;
        allQuiet.insert(host, allQuiet.value(host, true) && quiet);
    }
    for (auto it = allQuiet.cbegin(); it != allQuiet.cend(); ++it) {
        if (it.value() && !m_quietHosts.contains(it.key())) {
            m_quietHosts.insert(it.key());
            Q_EMIT notice(RetrySchedule::waitingText(it.key()));
            // Each of them will say how it ended.
            for (const std::shared_ptr<Transfer> &transfer : std::as_const(m_transfers)) {
                if (transfer->job.url.host() == it.key())
                    m_schedules[transfer->job.path].noteHeard();
            }
        }
    }
}

// A host that fails again long after it last delivered is down, not unlucky: waiting out the
// retries of every file on it would keep the player for many minutes.
void DownloadBatch::noteHostFailure(const Transfer &failed, const RequestOutcome &outcome)
{
    // (What the batch aborts on giving up is no failure of its host.)
    if (!m_givenUp && m_delivery.isDown(failed.flow.host)) {
        m_schedules[failed.job.path].giveUp(outcome.hostText());
        giveUp(failed.job, outcome.hostText());
    }
}

// Ends the batch, job's host being down: nothing more starts, and what is in flight is aborted
// (its ".part" files go as the attempts settle). The words name the file that found the host
// down and its attempts, with the host's failure.
void DownloadBatch::giveUp(const Job &job, const QString &hostText)
{
    if (m_givenUp)
        return;
    m_givenUp = true;
    m_failed = true;
    m_error = finalMessage(job, {Failure::Kind::Network, hostText});
    m_queue.clear();
    m_pendingRetries = 0;
    const QList<std::shared_ptr<Transfer>> inFlight = m_transfers;
    for (const std::shared_ptr<Transfer> &transfer : inFlight) {
        if (transfer->reply && transfer->reply->isRunning())
            transfer->reply->abort();
    }
}

void DownloadBatch::endAttempt(const Job &job, const Failure &failure)
{
    if (m_givenUp)
        return;
    RetrySchedule &schedule = m_schedules[job.path];
    // A host to blame got the attempts that can end before it counts as down as its transfer
    // ended; a wrong body gets them all.
    if (failure.hostText.isEmpty())
        schedule.hostNotToBlame();
    if (const std::optional<int> wait = schedule.retryAfter(failure.retryable, failure.text())) {
        ++m_pendingRetries;
        QTimer::singleShot(*wait, Qt::PreciseTimer, this, [this, job] {
            if (m_givenUp)
                return; // the count went with the batch
            --m_pendingRetries;
            m_queue.enqueue(job);
            pump();
        });
        return;
    }
    if (schedule.outOfTime()) {
        giveUp(job, failure.hostText);
        return;
    }
    m_schedules.remove(job.path);
    if (!m_failed) {
        m_failed = true;
        m_error = finalMessage(job, failure);
    }
}

QString DownloadBatch::finalMessage(const Job &job, const Failure &failure) const
{
    QString message;
    if (failure.kind == Failure::Kind::PartNotOpened)
        message = failure.text();
    else if (failure.kind == Failure::Kind::Checksum)
        message = Downloader::tr("Checksum mismatch for %1").arg(job.url.toString());
    else
        message =
            Downloader::tr("Download failed: %1 (%2)").arg(job.url.toString(), failure.text());
    if (job.attempt >= 2)
        message += Downloader::tr(" (after %1 attempts)").arg(job.attempt);
    return message;
}
