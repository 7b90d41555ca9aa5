/*
 * Relays calls and signals between the owner's thread and a batch object living on a worker
 * thread. Jobs and the start call are posted to the batch's event loop in call order, so jobs
 * added before start() are queued there first. The batch's signals return through queued
 * connections.
 */
#include "net/Downloader.h"

#include "net/DownloadBatch.h"
#include "net/FileHash.h"

#include <QFileInfo>
#include <QNetworkAccessManager>

Downloader::Downloader(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_batch(new DownloadBatch)
{
    m_thread.setObjectName(QStringLiteral("Downloader"));
    m_batch->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_batch, &QObject::deleteLater);
    connect(m_batch, &DownloadBatch::progress, this, &Downloader::progress);
    connect(m_batch, &DownloadBatch::finished, this, &Downloader::finished);
    connect(m_batch, &DownloadBatch::notice, this, &Downloader::notice);
    m_thread.start();
}

// The batch goes with its thread: deleted there once the thread's event loop has ended.
Downloader::~Downloader()
{
    m_thread.quit();
    m_thread.wait();
}

void Downloader::add(const Job &job)
{
    m_anyJob = true;
    QMetaObject::invokeMethod(m_batch, [batch = m_batch, job] { batch->add(job); });
}

void Downloader::setTimings(const Timings &timings)
{
    m_timings = timings;
}

void Downloader::start(int parallel)
{
    if (!m_anyJob) {
        Q_EMIT finished(true, QString());
        return;
    }
    // Read here, on the caller's thread, so the worker gets copies and never touches the shared
    // manager.
    const DownloadBatch::ManagerSetup setup{m_manager->proxy(),
                                            m_manager->isStrictTransportSecurityEnabled()};
    QMetaObject::invokeMethod(m_batch, [batch = m_batch, parallel, setup, timings = m_timings] {
        batch->start(parallel, setup, timings);
    });
}

bool Downloader::fileMatches(const Job &job)
{
    const QFileInfo file(job.path);
    // The cheap size test spares hashing; size 0 demands an empty file, while -1 skips the test.
    if (!file.isFile() || (job.size >= 0 && file.size() != job.size))
        return false;
    const std::optional<QCryptographicHash::Algorithm> algorithm = decidingAlgorithm(job);
    // Without a hash, existence and any known size suffice.
    return !algorithm || sameHexDigest(hashFileHex(job.path, *algorithm), decidingDigest(job));
}
