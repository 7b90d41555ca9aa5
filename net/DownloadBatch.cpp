#include "net/Downloader.h"

#include "net/FileHash.h"
#include "net/HttpFetch.h"
#include "net/PartFileWriter.h"
#include "net/ThreadHandoff.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int downloadTransferTimeoutMs = 20000;
// A network manager keeps at most six connections per host (HTTP/1.1) and moves all its data
// through one network thread; requests beyond that only queue inside it.
constexpr int requestsPerManager = 6;
// What a reply may hold unread; beyond it the network layer stops reading the socket, so a
// slow disk holds back the download instead of filling memory. Small portions also keep the
// event loop from meeting a pile of data at once.
constexpr qint64 replyReadBufferSize = 64 * 1024;

// SHA-1 decides when given, else SHA-256; none when the job names neither.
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

QString partPathOf(const Downloader::Job &job)
{
    return job.path + u".part"_s;
}

} // namespace

struct Downloader::Transfer {
    Job job;
    QNetworkAccessManager *manager = nullptr;
    QNetworkReply *reply = nullptr; // null once finished
    std::shared_ptr<PartFileWriter> writer;
    bool paused = false;      // the writer's backlog is full; reading waits for room
    bool interrupted = false; // aborted by the batch, not failed
};

// Why an attempt failed.
struct Downloader::Failure {
    enum class Kind {
        PartNotOpened, // detail: the ".part" path
        Network,       // detail: "HTTP <status>" or the network layer's text
        Checksum,
        PartNotWritten, // detail: the ".part" path
        NotReplaced,    // detail: the target path
        Interrupted,    // stopped by the batch itself, to be fetched again
    };
    Kind kind;
    QString detail;
    bool retryable = false;

    QString text() const
    {
        switch (kind) {
        case Kind::Network:
            return detail;
        case Kind::Checksum:
            return Downloader::tr("checksum mismatch");
        case Kind::PartNotOpened:
        case Kind::PartNotWritten:
        case Kind::NotReplaced:
            return Downloader::tr("Can't write %1").arg(detail);
        case Kind::Interrupted:
            break;
        }
        return QString();
    }
};

Downloader::Downloader(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_handoff(ThreadHandoff::create(this))
{
}

Downloader::~Downloader()
{
    m_handoff->close();
    for (const std::shared_ptr<Transfer> &transfer : std::as_const(m_transfers)) {
        transfer->reply->disconnect(this);
        transfer->reply->abort();
        transfer->reply->deleteLater();
    }
}

void Downloader::add(const Job &job)
{
    if (m_addedPaths.contains(job.path))
        return;
    m_addedPaths.insert(job.path);
    m_queue.enqueue(job);
    ++m_total;
}

void Downloader::start(int parallel)
{
    m_maxParallel = parallel < 2 ? 1 : parallel;
    m_started = true;
    addHelperManagers();
    pump();
}

// So that the requests of a wide batch are really in flight together, the batch spreads them
// over helper managers of its own, set up like the owner's.
void Downloader::addHelperManagers()
{
    const int wanted = (m_maxParallel + requestsPerManager - 1) / requestsPerManager - 1;
    while (m_helperManagers.size() < wanted) {
        auto *helper = new QNetworkAccessManager(this);
        helper->setProxy(m_manager->proxy());
        helper->setStrictTransportSecurityEnabled(m_manager->isStrictTransportSecurityEnabled());
        m_helperManagers.append(helper);
    }
}

QNetworkAccessManager *Downloader::leastBusyManager() const
{
    const auto load = [this](const QNetworkAccessManager *manager) {
        return std::count_if(m_transfers.cbegin(), m_transfers.cend(),
                             [manager](const std::shared_ptr<Transfer> &transfer) {
                                 return transfer->manager == manager;
                             });
    };
    QNetworkAccessManager *chosen = m_manager;
    auto chosenLoad = load(m_manager);
    for (QNetworkAccessManager *helper : m_helperManagers) {
        if (const auto helperLoad = load(helper); helperLoad < chosenLoad) {
            chosen = helper;
            chosenLoad = helperLoad;
        }
    }
    return chosen;
}

bool Downloader::fileMatches(const Job &job)
{
    const QFileInfo file(job.path);
    if (!file.isFile() || (job.size >= 0 && file.size() != job.size))
        return false;
    const std::optional<QCryptographicHash::Algorithm> algorithm = decidingAlgorithm(job);
    return !algorithm || sameHexDigest(hashFileHex(job.path, *algorithm), decidingDigest(job));
}

void Downloader::pump()
{
    while (m_active + m_checking < m_maxParallel && !m_queue.isEmpty())
        checkTarget(m_queue.dequeue());
    finishIfIdle();
}

void Downloader::finishIfIdle()
{
    if (!m_started || m_finishedEmitted || m_active > 0 || m_checking > 0 || m_settling > 0
        || m_pendingRetries > 0 || !m_queue.isEmpty())
        return;
    m_finishedEmitted = true;
    Q_EMIT finished(!m_failed, m_error);
}

// Hashing a present file can take long, and preparing the ".part" file costs several system
// calls: both run on the pool, and the answer comes back here.
void Downloader::checkTarget(const Job &job)
{
    ++m_checking;
    QThreadPool::globalInstance()->start([this, handoff = m_handoff, job] {
        std::shared_ptr<PartFileWriter> writer;
        const bool matches = fileMatches(job);
        if (!matches) {
            QDir().mkpath(QFileInfo(job.path).absolutePath());
            writer = PartFileWriter::open(partPathOf(job), decidingAlgorithm(job));
        }
        handoff->deliver([this, job, writer] { onTargetChecked(job, writer); });
    });
}

void Downloader::onTargetChecked(const Job &job, const std::shared_ptr<PartFileWriter> &writer)
{
    --m_checking;
    if (writer) {
        startJob(job, writer);
    } else {
        ++m_done;
        Q_EMIT progress(m_done, m_total, m_bytes);
    }
    pump();
}

void Downloader::startJob(Job job, const std::shared_ptr<PartFileWriter> &writer)
{
    ++job.attempt;
    if (!writer->isOpen()) {
        // Nothing could be stored, so no request goes out.
        endAttempt(job, {Failure::Kind::PartNotOpened, writer->path()});
        return;
    }

    ++m_active;
    auto transfer = std::make_shared<Transfer>();
    transfer->job = job;
    transfer->writer = writer;
    transfer->manager = leastBusyManager();
    transfer->reply = transfer->manager->get(
        launcherRequest(job.url, downloadTransferTimeoutMs, !m_transient.http2Off));
    transfer->reply->setReadBufferSize(replyReadBufferSize);
    m_transfers.append(transfer);

    const std::weak_ptr<Transfer> weak = transfer;
    writer->setRoomCallback([this, handoff = m_handoff, weak] {
        handoff->deliver([this, weak] {
            if (const std::shared_ptr<Transfer> transfer = weak.lock())
                resumeBody(*transfer);
        });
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

void Downloader::readBody(Transfer &transfer)
{
    if (!transfer.reply || transfer.paused || !transfer.reply->isOpen())
        return;
    QByteArray data = transfer.reply->readAll();
    m_bytes += data.size();
    if (!transfer.writer->append(std::move(data)))
        transfer.paused = true;
    // A file that cannot be written will not get better: stop fetching it.
    if (transfer.writer->hasFailed())
        transfer.reply->abort();
}

void Downloader::resumeBody(Transfer &transfer)
{
    transfer.paused = false;
    readBody(transfer);
}

void Downloader::onJobFinished(const std::shared_ptr<Transfer> &transfer)
{
    QNetworkReply *reply = transfer->reply;
    transfer->reply = nullptr;
    m_transfers.removeOne(transfer);
    reply->deleteLater();
    if (reply->isOpen())
        transfer->writer->append(reply->readAll());
    --m_active;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    std::optional<Failure> failure;
    if (transfer->interrupted) {
        failure = Failure{Failure::Kind::Interrupted, QString()};
    } else if ((status >= 400 || error != QNetworkReply::NoError)
               && !transfer->writer->hasFailed()) {
        // (An abort for a failed write is reported as that, not as a network failure.)
        failure = Failure{Failure::Kind::Network,
                          status >= 400 ? u"HTTP %1"_s.arg(status) : reply->errorString(),
                          isRetryableFailure(status, error)};
    }
    settle(transfer, failure);
    if (failure && failure->retryable) {
        const int transientBefore = m_transient.count;
        noteTransientFailure(m_transient, m_manager, reply);
        if (m_transient.count != transientBefore)
            restartTransfers();
    }
}

// A transient failure has cleared the owner's connection cache; the helpers' go too, so that
// every later request of the batch opens fresh connections. Clearing a cache strands every
// reply still in flight on it, silent until its transfer time-out: they start over at once.
void Downloader::restartTransfers()
{
    for (QNetworkAccessManager *helper : std::as_const(m_helperManagers))
        helper->clearConnectionCache();
    const QList<std::shared_ptr<Transfer>> stranded = m_transfers;
    for (const std::shared_ptr<Transfer> &transfer : stranded) {
        transfer->interrupted = true;
        if (transfer->reply)
            transfer->reply->abort();
    }
}

// Closes the ".part" file on the pool and, unless the attempt already failed, checks it and
// moves it into place; the rest of the attempt continues back on this thread.
void Downloader::settle(const std::shared_ptr<Transfer> &transfer, std::optional<Failure> failure)
{
    ++m_settling;
    const Job job = transfer->job;
    const QString partPath = transfer->writer->path();
    transfer->writer->finish([this, handoff = m_handoff, job, partPath,
                              failure](const PartFileWriter::Outcome &outcome) mutable {
        if (failure)
            QFile::remove(partPath);
        else
            failure =
                placeDownload(job, partPath, outcome.written, outcome.size, outcome.digestHex);
        handoff->deliver([this, job, failure] {
            --m_settling;
            if (!failure)
                completeJob();
            else if (failure->kind == Failure::Kind::Interrupted)
                fetchAgain(job);
            else
                endAttempt(job, *failure);
            pump();
        });
    });
}

std::optional<Downloader::Failure> Downloader::placeDownload(const Job &job,
                                                             const QString &partPath, bool written,
                                                             qint64 size, const QString &digestHex)
{
    std::optional<Failure> failure;
    if (!written) {
        failure = Failure{Failure::Kind::PartNotWritten, partPath};
    } else if ((job.size >= 0 && size != job.size)
               || (decidingAlgorithm(job) && !sameHexDigest(digestHex, decidingDigest(job)))) {
        failure = Failure{Failure::Kind::Checksum, QString(), true};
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
        failure = Failure{Failure::Kind::NotReplaced, job.path};
    }
    QFile::remove(partPath);
    return failure;
}

void Downloader::completeJob()
{
    ++m_done;
    Q_EMIT progress(m_done, m_total, m_bytes);
}

// An interrupted attempt does not count: the job goes to the front of the queue as it was.
void Downloader::fetchAgain(Job job)
{
    --job.attempt;
    m_queue.prepend(job);
}

void Downloader::endAttempt(const Job &job, const Failure &failure)
{
    if (failure.retryable && retryOrFail(job, failure.text()))
        return;
    if (!m_failed) {
        m_failed = true;
        m_error = finalMessage(job, failure);
    }
}

bool Downloader::retryOrFail(const Job &job, const QString &error)
{
    if (job.attempt >= retryMaxAttempts)
        return false;
    const int wait = retryDelayMs(job.attempt);
    QString fileName = QFileInfo(job.path).fileName();
    if (fileName.isEmpty())
        fileName = job.url.fileName();
    Q_EMIT notice(
        retryNotice(tr("retrying\u2026 %1 (attempt %2/%3): %4"), fileName, job.attempt + 1, error));
    ++m_pendingRetries;
    QTimer::singleShot(wait, Qt::PreciseTimer, this, [this, job] {
        --m_pendingRetries;
        m_queue.enqueue(job);
        pump();
    });
    return true;
}

QString Downloader::finalMessage(const Job &job, const Failure &failure) const
{
    QString message;
    if (failure.kind == Failure::Kind::PartNotOpened)
        message = failure.text();
    else if (failure.kind == Failure::Kind::Checksum)
        message = tr("Checksum mismatch for %1").arg(job.url.toString());
    else
        message = tr("Download failed: %1 (%2)").arg(job.url.toString(), failure.text());
    if (job.attempt >= 2)
        message += tr(" (after %1 attempts)").arg(job.attempt);
    return message;
}
