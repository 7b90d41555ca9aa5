#pragma once

#include "net/HttpFetch.h"
#include "net/RequestOutcome.h"
#include "net/RetryPolicy.h"
#include "net/RetrySchedule.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class PartFileWriter;
class QNetworkAccessManager;
class QNetworkReply;
class ThreadHandoff;

// One content file fetched to disk: the body streams into a part file beside the target
// (PartFiles) while it is hashed, is cut off once it passes its size cap, and replaces nothing
// until its SHA-1 matched and the caller's last check agreed; then the part file is renamed to
// the target. Whatever fails removes the part file, so a half-written jar never lies where the
// game would load it.
//
// Requests go out through the door (WatchedRequest): a transfer that receives nothing for the
// silence limit, before or after its first byte, ends as "timed out", and one that moves less
// than the rate floor as "too slow"; a body held back by a slow disk is no fault of the host's.
// A transfer its host failed (RequestOutcome::retryable()) is asked again under the launcher's
// retry schedule (RetrySchedule), each retry and then the end told through the process-wide
// retry notice hook, from a fresh part file.
//
// Owned by the install that starts it; GUI thread (the manager's). done runs exactly once, from
// the event loop, unless the object is destroyed first (the transfer is then aborted and the
// part file removed).
class ContentDownload : public QObject
{
public:
    struct Request {
        QUrl url;
        QString target;      // final path; its folder must exist
        QString sha1;        // expected SHA-1, any case; required
        qint64 sizeCap = 0;  // the most the body may hold
        // Where a redirect may lead; empty: anywhere no less safe than the request.
        std::function<bool(const QUrl &)> redirectAllowed;
    };

    enum class Status {
        Saved,
        DownloadFailed, // network, HTTP status, size cap, redirect or SHA-1
        WriteFailed,    // the part file could not be written or renamed; detail says why
        Withdrawn,      // the commit check said no; nothing was written
    };

    using CommitCheck = std::function<bool()>;
    // Puts the checked part file at target on a worker thread; false with the reason when it
    // could not, having left target's folder as it found it.
    using Placement =
        std::function<bool(const QString &part, const QString &target, QString *reason)>;
    using Done = std::function<void(Status status, const QString &detail)>;

    // A body without a declared size may hold this much: more than any mod or pack file.
    static constexpr qint64 defaultSizeCap = 512LL * 1024 * 1024;
    // The cap for a file whose declared size is given (0 or less: not given).
    static qint64 capFor(qint64 declaredSize);
    // How long a transfer may receive nothing. Players get this; tests shorten it.
    static constexpr int defaultSilenceLimitMs = 10000;

    explicit ContentDownload(QNetworkAccessManager *network, QObject *parent = nullptr);
    ~ContentDownload() override;

    // Starts the transfer. mayCommit runs once the body is in and checked, right before the
    // rename; false withdraws the file. A request without a SHA-1 is refused (DownloadFailed).
    void start(const Request &request, CommitCheck mayCommit, Done done);
    // Before start().
    void setSilenceLimit(int milliseconds) { m_silenceLimitMs = milliseconds; }
    // Before start(): placement puts the file into place once mayCommit agreed, on a worker, in
    // place of the plain rename (an update first moves the file it replaces into the trash, which
    // on another disk is a copy). Its failure ends as WriteFailed with its reason.
    void setPlacement(Placement placement) { m_placement = std::move(placement); }
    // Before start(): onData runs each time part of the body arrives, with the bytes received
    // so far, for whoever judges the host by the data it keeps sending.
    void setDataWatch(std::function<void(qint64 received)> onData) { m_onData = std::move(onData); }
    // Before start(): attempts in all, the first one included, while the host is to blame;
    // 1 leaves retries to the caller.
    void setAttempts(int attempts) { m_attempts = attempts; }
    // Before start(): no further attempt starts that could end later than this after the first
    // one began (its wait and the silence limit counted); 0: the attempts alone bound it.
    void setGiveUpAfter(int milliseconds) { m_giveUpAfterMs = milliseconds; }
    // After a DownloadFailed: how the last attempt ended when its host was to blame (no
    // connection, a silent or trickling transfer, a busy or failing server); empty when the file
    // was (its size, checksum or a refused redirect) or the host refused it for good (HTTP 404).
    const std::optional<RequestOutcome> &hostFailure() const { return m_hostFailure; }

private:
    void startAttempt();
    void readAvailable();
    void onFinished();
    void endAttempt(const QString &failure);
    void finish(Status status, const QString &detail);

    QNetworkAccessManager *m_network;
    Request m_request;
    CommitCheck m_mayCommit;
    Placement m_placement;
    Done m_done;
    QNetworkReply *m_reply = nullptr;
    std::shared_ptr<PartFileWriter> m_writer;
    std::shared_ptr<ThreadHandoff> m_handoff;
    bool m_waitingForRoom = false;
    QString m_failure; // the reader's own reason to end the transfer (a refused redirect)
    std::optional<RequestOutcome> m_hostFailure;
    int m_attempts = retryMaxAttempts;
    int m_giveUpAfterMs = 0;
    RetrySchedule m_schedule;
    int m_silenceLimitMs = defaultSilenceLimitMs;
    std::function<void(qint64 received)> m_onData;
};
