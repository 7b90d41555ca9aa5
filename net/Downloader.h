#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

class DownloadBatch;
class QNetworkAccessManager;

// Fetches one batch of files to disk in parallel. A file already present and valid is not
// fetched again; a fetched one goes to a part file beside its path (PartFiles), is hashed as it
// streams in, and replaces the target in one atomic step only after its size and hash have been
// checked. A body that grows past its size (or its job's limit) is cut off while it streams.
// Failures are retried under the launcher's retry schedule (RetrySchedule); the batch goes on
// after a final failure and reports the first one when everything is over.
//
// The object lives on the GUI thread and only relays: the batch runs on a thread of its own
// (DownloadBatch), so that reading, hashing and writing the bodies never hold up the event loop.
// Its requests go through managers of its own, set up like the owner's manager (proxy, strict
// transport security), which the batch never touches otherwise: other services share it.
//
// The owner connects the signals, adds the jobs, calls start() once and deletes the object
// (deferred) on finished; finished comes inside start() when no job was added, and otherwise
// later from the event loop. Deleting the object earlier abandons the batch: requests are
// aborted and their part files removed.
class Downloader : public QObject
{
    Q_OBJECT

public:
    // One file to fetch. Hashes are hex in any case; SHA-1 decides when both are given.
    struct Job {
        QUrl url;
        QString path;
        QString sha1;
        QString sha256;
        qint64 size = -1;        // -1: not known
        bool executable = false; // add the execute bits once it is in place
        int attempt = 0;         // raised each time the job is started
        // Without a known size, the most the body may hold; -1 takes defaultSizeLimit. A body
        // that passes its size or this limit is cut off at once: past its size it is retried as
        // a mismatch is, past this limit it fails for good.
        qint64 sizeLimit = -1;
        // A wrong size or hash ends the job at once: the source would send the same bytes again
        // (an installer whose hash the feed named, say).
        bool mismatchIsFinal = false;
    };

    // The limit of a body of unknown size when its job names none; larger than any game file.
    static constexpr qint64 defaultSizeLimit = 1024LL * 1024 * 1024;

    // The batch's time limits. Players get the defaults; tests shorten them.
    struct Timings {
        int transferTimeoutMs = 20000; // an attempt without data moving this long "timed out"
        int silenceNoticeMs = 5000;    // quiet after which a notice names the host waited for
        // A host that fails again after this long without delivering (a completed file, or data
        // that keeps coming; a few bytes and then silence are not enough) ends the batch: with
        // the time-out and the retry waits, the batch ends within two minutes. A file whose
        // host delivered until its transfer failed keeps all its attempts.
        int hostGiveUpMs = 60000;
        // A transfer whose data comes stamps its part file at least this often: another
        // launcher's start removes part files untouched for a minute (PartFiles).
        int partRefreshMs = 20000;
    };

    explicit Downloader(QNetworkAccessManager *manager, QObject *parent = nullptr);
    ~Downloader() override;

    // Queues a job, unless one with the same target path was ever added. Starts nothing.
    void add(const Job &job);

    // Replaces the time limits; before start().
    void setTimings(const Timings &timings);

    // Runs the batch with at most parallel requests in flight (at least one). A batch without
    // jobs finishes inside the call.
    void start(int parallel);

    // True when the file at the job's path is there, has the expected size and the deciding
    // hash. Reads the whole file when a hash is given; any thread.
    static bool fileMatches(const Job &job);

Q_SIGNALS:
    // After each job that completes or is found already valid.
    void progress(int done, int total, qlonglong bytes);
    // Exactly once per batch; error is the first final failure's message, or, when a host that
    // stopped delivering ends the batch at once, that of the file that found it down; either
    // names the file and its attempts. Empty when ok.
    void finished(bool ok, QString error);
    // One line per scheduled retry, one per quiet spell of a host ("waiting for <host>…"), and
    // for each file either told of, how it ended (RetrySchedule).
    void notice(QString line);

private:
    QNetworkAccessManager *m_manager;
    QThread m_thread;
    DownloadBatch *m_batch; // lives on m_thread, deleted there when it ends
    bool m_anyJob = false;
    Timings m_timings;
};
