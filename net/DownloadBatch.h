#pragma once

#include "net/RetryPolicy.h"

#include <QList>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class PartFileWriter;
class QNetworkAccessManager;
class ThreadHandoff;

// Fetches one batch of files to disk in parallel. A file already present and valid is not
// fetched again; a fetched one goes to its path plus ".part", is hashed as it streams in, and
// replaces the target in one atomic step only after its size and hash have been checked.
// Failures are retried under the shared retry rule; the batch goes on after a final failure
// and reports the first one when everything is over.
//
// Lives on the GUI thread; checking existing files, writing and hashing bodies and finishing
// downloaded files run on the global thread pool, with every result handed back to the GUI
// thread. Requests go out through the owner's network manager and, for batches wider than one
// manager's six connections, through helper managers the object creates alike.
//
// The owner connects the signals, adds the jobs, calls start() once and deletes the object
// (deferred) on finished; finished may come inside start() when there is nothing to do, and
// otherwise later from the event loop. Deleting the object earlier abandons the batch: requests
// are aborted and their ".part" files removed.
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
    };

    explicit Downloader(QNetworkAccessManager *manager, QObject *parent = nullptr);
    ~Downloader() override;

    // Queues a job, unless one with the same target path was ever added. Starts nothing.
    void add(const Job &job);

    // Runs the batch with at most parallel requests in flight (at least one). A batch without
    // jobs finishes inside the call.
    void start(int parallel);

    // True when the file at the job's path is there, has the expected size and the deciding
    // hash. Reads the whole file when a hash is given; any thread.
    static bool fileMatches(const Job &job);

Q_SIGNALS:
    // After each job that completes or is found already valid.
    void progress(int done, int total, qlonglong bytes);
    // Exactly once per batch; error is the first final failure's message, empty when ok.
    void finished(bool ok, QString error);
    // One line per scheduled retry.
    void notice(QString line);

private:
    struct Transfer;
    struct Failure;

    void addHelperManagers();
    QNetworkAccessManager *leastBusyManager() const;
    void pump();
    void finishIfIdle();
    void checkTarget(const Job &job);
    void onTargetChecked(const Job &job, const std::shared_ptr<PartFileWriter> &writer);
    void startJob(Job job, const std::shared_ptr<PartFileWriter> &writer);
    void readBody(Transfer &transfer);
    void resumeBody(Transfer &transfer);
    void onJobFinished(const std::shared_ptr<Transfer> &transfer);
    void restartTransfers();
    void settle(const std::shared_ptr<Transfer> &transfer, std::optional<Failure> failure);
    static std::optional<Failure> placeDownload(const Job &job, const QString &partPath,
                                                bool written, qint64 size,
                                                const QString &digestHex);
    void completeJob();
    void fetchAgain(Job job);
    void endAttempt(const Job &job, const Failure &failure);
    bool retryOrFail(const Job &job, const QString &error);
    QString finalMessage(const Job &job, const Failure &failure) const;

    QNetworkAccessManager *m_manager;
    QQueue<Job> m_queue;
    QSet<QString> m_addedPaths;
    int m_total = 0;
    int m_done = 0;
    int m_active = 0;
    int m_pendingRetries = 0;
    int m_maxParallel = 8;
    bool m_started = false;
    bool m_finishedEmitted = false;
    TransientState m_transient;
    qint64 m_bytes = 0;
    bool m_failed = false;
    QString m_error;

    // Work on the thread pool: targets being checked, and finished attempts being verified and
    // moved into place (or removed).
    int m_checking = 0;
    int m_settling = 0;
    QList<std::shared_ptr<Transfer>> m_transfers; // requests in flight
    QList<QNetworkAccessManager *> m_helperManagers; // children; see addHelperManagers()
    std::shared_ptr<ThreadHandoff> m_handoff;
};
