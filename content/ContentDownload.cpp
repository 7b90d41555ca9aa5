/*
 * Downloads one file over HTTP into a ".part" beside its target, checks its SHA-1 and only then
 * puts it in place. Each attempt passes reply data to a background writer, and a full writer
 * pauses the reply until it reports room. Once the reply ends, the writer is finished off, and its
 * result comes back through the handoff, which the destructor closes. Failures of the request go
 * through the retry schedule, while write errors and checksum mismatches end the download at once.
 * Every ending passes through finish(), which calls the done callback.
 */
#include "content/ContentDownload.h"

#include "core/PartFiles.h"
#include "net/FileHash.h"
#include "net/HttpFetch.h"
#include "net/PartFileWriter.h"
#include "net/RetryPolicy.h"
#include "net/ThreadHandoff.h"
#include "net/WatchedRequest.h"
#include "platform/Platform.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 readBufferSize = 1024 * 1024;

} // namespace

qint64 ContentDownload::capFor(qint64 declaredSize)
{
    // A declared size of 5000 caps the body at 5000 bytes; zero or a negative size means unknown
    // and gets the default cap.
    return declaredSize > 0 ? declaredSize : defaultSizeCap;
}

ContentDownload::ContentDownload(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_handoff(ThreadHandoff::create(this))
{
}

ContentDownload::~ContentDownload()
{
    m_handoff->close();
    if (m_reply) {
        // Disconnected before the abort, since abort() emits finished at once and would run
        // onFinished() on an object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    // A writer dropped before it finished removes its ".part" itself.
}

void ContentDownload::start(const Request &request, CommitCheck mayCommit, Done done)
{
    m_request = request;
    m_mayCommit = std::move(mayCommit);
    m_done = std::move(done);
    if (request.sha1.isEmpty()) {
        // Queued, so that done never runs inside start(), before the caller has returned from it.
        QMetaObject::invokeMethod(
            this, [this] { finish(Status::DownloadFailed, tr("no checksum was given")); },
            Qt::QueuedConnection);
        return;
    }
    // One schedule spans all attempts: startAttempt() runs again for each retry and leaves it
    // alone, so the limits on attempts and total time hold for the whole download.
    m_schedule = RetrySchedule(
        request.url.fileName(QUrl::FullyDecoded),
        {.attempts = m_attempts, .giveUpAfterMs = m_giveUpAfterMs, .attemptMs = m_silenceLimitMs},
        currentRetryNoticeHook(), {.manager = m_network});
    m_schedule.start();
    startAttempt();
}

void ContentDownload::startAttempt()
{
    // A failure left from the previous attempt would make readAvailable() ignore the new body.
    m_failure.clear();
    m_hostFailure.reset();
    m_writer =
        PartFileWriter::open(PartFiles::pathBeside(m_request.target), QCryptographicHash::Sha1);
    if (!m_writer->isOpen()) {
        const QString reason = std::exchange(m_writer, nullptr)->openError();
        QMetaObject::invokeMethod(
            this,
            [this, reason] {
                finish(Status::WriteFailed, tr("the file can't be created (%1)").arg(reason));
            },
            Qt::QueuedConnection);
        return;
    }
    // Picks up where readAvailable() stopped. If the reply ended during the pause, onFinished()
    // returned early and its signal won't come again, so it is called from here.
    m_writer->setRoomCallback([handoff = m_handoff, this] {
        handoff->deliver([this] {
            m_waitingForRoom = false;
            if (m_reply)
                WatchedRequest::resume(m_reply);
            readAvailable();
            if (m_reply && m_reply->isFinished())
                onFinished();
        });
    });

    QNetworkRequest get = launcherRequest(m_request.url, m_silenceLimitMs, true);
    // Under this policy Qt follows a redirect only after redirectAllowed is emitted, which the
    // handler below does once the request's own check accepts the address.
    if (m_request.redirectAllowed)
        get.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    m_reply = WatchedRequest::get(m_network, get);
    // Bounds what the reply holds in memory: while the writer is full nothing is read, and the
    // network side has to wait.
    m_reply->setReadBufferSize(readBufferSize);
    // The body goes to disk as it comes; the door ends it once it passes the size cap.
    WatchedRequest::capBody(m_reply, m_request.sizeCap);
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl &to) {
        if (m_request.redirectAllowed(to)) {
            Q_EMIT m_reply->redirectAllowed();
            return;
        }
        // Set before the abort, which leads straight into onFinished(); this reason is then kept
        // instead of the abort's own. With no host failure recorded, it counts as the file's
        // fault.
        m_failure = tr("it was redirected elsewhere");
        m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &ContentDownload::readAvailable);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received) {
        // (The network layer also reports progress of nothing, at the start and at the end.)
        if (received > 0 && m_onData)
            m_onData(received);
    });
    connect(m_reply, &QNetworkReply::finished, this, &ContentDownload::onFinished);
}

void ContentDownload::readAvailable()
{
    if (!m_reply || !m_writer || m_waitingForRoom || !m_failure.isEmpty())
        return;
    while (m_reply->bytesAvailable() > 0) {
        // A false return means full, not refused: the block just read counts as taken and is not
        // offered again.
        if (!m_writer->append(m_reply->read(readBufferSize))) {
            m_waitingForRoom = true;
            // The disk holds the body back, not the host.
            WatchedRequest::hold(m_reply);
            return;
        }
    }
}

void ContentDownload::onFinished()
{
    if (!m_reply || m_waitingForRoom)
        return;
    // Takes the bytes still buffered in the reply; if they fill the writer, the room callback
    // comes back here later.
    readAvailable();
    if (m_waitingForRoom)
        return;
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->deleteLater();
    const RequestOutcome outcome = WatchedRequest::outcome(reply);
    if (m_failure.isEmpty()
        && (!outcome.succeeded() || outcome.status < 200 || outcome.status > 299)) {
        // A 404 without a reason reads "HTTP 404". The outcome is kept only if it is retryable,
        // which is how endAttempt() tells a host's failure from the file's.
        m_failure = outcome.reason.isEmpty() ? u"HTTP %1"_s.arg(outcome.status) : outcome.reason;
        if (outcome.retryable())
            m_hostFailure = outcome;
    }
    if (!m_failure.isEmpty()) {
        // The next attempt or done only once the ".part" is gone: a pack install moves the
        // folder right after, and would take a ".part" still being removed along into the new
        // instance.
        std::shared_ptr<PartFileWriter> writer = std::exchange(m_writer, nullptr);
        writer->finish([handoff = m_handoff, this, part = writer->path(),
                        failure = m_failure](const PartFileWriter::Outcome &) {
            QFile::remove(part);
            handoff->deliver([this, failure] { endAttempt(failure); });
        });
        return;
    }
    std::shared_ptr<PartFileWriter> writer = std::exchange(m_writer, nullptr);
    // The pool thread sees copies only: this object may be gone by then.
    writer->finish([handoff = m_handoff, this, part = writer->path(),
                    sha1 = m_request.sha1](const PartFileWriter::Outcome &outcome) {
        if (!outcome.written) {
            QFile::remove(part);
            handoff->deliver([this, reason = outcome.error] {
                finish(Status::WriteFailed, tr("the file can't be written (%1)").arg(reason));
            });
            return;
        }
        // The writer was opened with SHA-1 and supplies the digest, so the file isn't read again.
        // A mismatch goes to finish() and not endAttempt(), so it is never retried.
        if (!sameHexDigest(outcome.digestHex, sha1)) {
            QFile::remove(part);
            handoff->deliver([this] {
                finish(Status::DownloadFailed, tr("it didn't match its checksum"));
            });
            return;
        }
        handoff->deliver([this, part] {
            // Asked as late as possible, after the body is written and checked, so a caller who
            // has changed their mind meanwhile still keeps the target untouched.
            if (m_mayCommit && !m_mayCommit()) {
                QFile::remove(part);
                finish(Status::Withdrawn, {});
                return;
            }
            if (!m_placement) {
                QString reason;
                if (!Platform::moveEntry(part, m_request.target, &reason)) {
                    QFile::remove(part);
                    finish(Status::WriteFailed,
                           tr("the file can't be moved into place (%1)").arg(reason));
                    return;
                }
                finish(Status::Saved, {});
                return;
            }
            // A custom placement runs on a pool thread with copies of all it needs; the captured
            // this is used only inside the delivered call.
            QThreadPool::globalInstance()->start([handoff = m_handoff, this, part,
                                                  target = m_request.target,
                                                  placement = m_placement] {
                QString reason;
                const bool placed = placement(part, target, &reason);
                if (!placed)
                    QFile::remove(part);
                handoff->deliver([this, placed, reason] {
                    finish(placed ? Status::Saved : Status::WriteFailed, reason);
                });
            });
        });
    });
}

void ContentDownload::endAttempt(const QString &failure)
{
    // Only a host to blame is asked again; the file's own fault ends it at once.
    const std::optional<int> wait = m_hostFailure ? m_schedule.retryAfter(*m_hostFailure)
                                                  : m_schedule.retryAfter(false, failure);
    if (!wait) {
        finish(Status::DownloadFailed, failure);
        return;
    }
    QTimer::singleShot(*wait, Qt::PreciseTimer, this, &ContentDownload::startAttempt);
}

void ContentDownload::finish(Status status, const QString &detail)
{
    // A withdrawn file was still downloaded properly, so the schedule counts it as a success.
    if (status == Status::Saved || status == Status::Withdrawn)
        m_schedule.succeeded();
    else
        m_schedule.fail(detail);
    // Emptied before the call, so done runs at most once; no member is touched after it.
    if (Done done = std::exchange(m_done, nullptr))
        done(status, detail);
}
