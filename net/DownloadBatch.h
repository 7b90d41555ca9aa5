#pragma once

#include "net/Downloader.h"
#include "net/HostDelivery.h"
#include "net/PartFileWriter.h"
#include "net/RequestOutcome.h"
#include "net/RetryPolicy.h"
#include "net/RetrySchedule.h"

#include <QCryptographicHash>
#include <QList>
#include <QNetworkProxy>
#include <QHash>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class ThreadHandoff;

// SHA-1 decides when a job gives it, else SHA-256; none when the job names neither.
std::optional<QCryptographicHash::Algorithm> decidingAlgorithm(const Downloader::Job &job);
QString decidingDigest(const Downloader::Job &job);

// The work of one Downloader, on the Downloader's own thread: the queue, the requests in
// flight, their bodies and the retries. Checking existing files runs on the global thread pool
// and writing, hashing and placing bodies on the writers' threads, with every result handed
// back to this object's thread; a missing target's ".part" is opened on this thread. A body of
// known size is received into one buffer and handed to the writer whole; only other bodies
// pass through this thread piece by piece. Requests go through network managers of the
// batch's own (one per six requests in flight), set up like the owner's manager, so nothing the
// batch does to its connections touches anyone else's requests.
// Deleting the object abandons the batch: requests are aborted and their ".part" files removed.
class DownloadBatch : public QObject
{
    Q_OBJECT

public:
    using Job = Downloader::Job;

    // What the batch's managers copy from the owner's.
    struct ManagerSetup {
        QNetworkProxy proxy;
        bool strictTransportSecurity = false;
    };

    explicit DownloadBatch(QObject *parent = nullptr);
    ~DownloadBatch() override;

    void add(const Job &job);
    void start(int parallel, const ManagerSetup &setup, const Downloader::Timings &timings);

Q_SIGNALS:
    void progress(int done, int total, qlonglong bytes);
    void finished(bool ok, QString error);
    void notice(QString line);

private:
    struct Transfer;
    struct Failure;

    QNetworkAccessManager *newManager();
    qsizetype transfersThrough(const QNetworkAccessManager *manager) const;
    QNetworkAccessManager *leastBusyManager() const;
    void replaceManager(QNetworkAccessManager *manager);
    void releaseIfRetired(QNetworkAccessManager *manager);
    void pump();
    void finishIfIdle();
    void checkTarget(const Job &job);
    static std::shared_ptr<PartFileWriter> openPart(const Job &job);
    void onTargetChecked(const Job &job, const std::shared_ptr<PartFileWriter> &writer);
    void startJob(Job job, const std::shared_ptr<PartFileWriter> &writer);
    void readBody(Transfer &transfer);
    void resumeBody(Transfer &transfer);
    void onJobFinished(const std::shared_ptr<Transfer> &transfer);
    void settle(const std::shared_ptr<Transfer> &transfer, std::optional<Failure> failure);
    static std::optional<Failure> placeDownload(const Job &job, const QString &partPath,
                                                const PartFileWriter::Outcome &outcome);
    void completeJob(const Job &job);
    void noteData(Transfer &transfer, qint64 received);
    void watchSilence();
    void noteHostFailure(const Transfer &failed, const RequestOutcome &outcome);
    void giveUp(const Job &job, const QString &hostText);
    void startSchedule(const Job &job);
    void endAttempt(const Job &job, const Failure &failure);
    QString finalMessage(const Job &job, const Failure &failure) const;

    ManagerSetup m_managerSetup;
    Downloader::Timings m_timings;
    HostDelivery m_delivery;          // when each host last delivered
    QSet<QString> m_quietHosts;       // hosts whose current silence has been announced
    QTimer m_silenceWatch;
    bool m_givenUp = false;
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
    QHash<QString, RetrySchedule> m_schedules; // a job's path -> its attempts
    qint64 m_bytes = 0;
    bool m_failed = false;
    QString m_error;

    // Work on the thread pool: targets being checked, and finished attempts being verified and
    // moved into place (or removed).
    int m_checking = 0;
    int m_settling = 0;
    qint64 m_wholeBodyReserved = 0; // see wholeBodyBudget
    QList<std::shared_ptr<Transfer>> m_transfers; // requests in flight
    QList<QNetworkAccessManager *> m_managers; // children that take new requests; see newManager()
    std::shared_ptr<ThreadHandoff> m_handoff;
};
