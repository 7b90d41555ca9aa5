#include "DownloadRun.h"

#include "net/Downloader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int probeIntervalMs = 5;

// Measures how late a short repeating timer fires: the longest time the event loop was busy.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(probeIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const double gap = double(m_sinceTick.nsecsElapsed()) / 1e6;
            m_longestMs = std::max(m_longestMs, gap - probeIntervalMs);
            m_sinceTick.restart();
        });
        m_sinceTick.start();
        m_timer.start();
    }

    double longestStallMs() const { return m_longestMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_longestMs = 0;
};

} // namespace

DownloadRunResult runDownloader(const QList<AssetObject> &objects, const QUrl &base,
                                const QString &targetFolder, int parallel, int managers)
{
    std::vector<std::unique_ptr<QNetworkAccessManager>> networkManagers;
    std::vector<std::unique_ptr<Downloader>> downloaders;
    for (int i = 0; i < managers; ++i) {
        networkManagers.push_back(std::make_unique<QNetworkAccessManager>());
        downloaders.push_back(std::make_unique<Downloader>(networkManagers.back().get()));
    }
    const QString baseText = base.toString(QUrl::StripTrailingSlash);
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const AssetObject &object = objects[i];
        Downloader::Job job;
        job.url = QUrl(baseText + u'/' + object.relativePath);
        job.path = targetFolder + u'/' + object.relativePath;
        job.sha1 = object.sha1;
        job.size = object.size;
        downloaders[std::size_t(i % managers)]->add(job);
    }

    DownloadRunResult result;
    result.ok = true;
    QEventLoop loop;
    int running = managers;
    std::vector<qint64> bytes(std::size_t(managers), 0);
    for (int i = 0; i < managers; ++i) {
        Downloader *downloader = downloaders[std::size_t(i)].get();
        QObject::connect(downloader, &Downloader::progress, &loop,
                         [&bytes, i](int, int, qlonglong received) { bytes[std::size_t(i)] = received; });
        QObject::connect(downloader, &Downloader::finished, &loop,
                         [&](bool ok, const QString &error) {
                             if (!ok && result.ok) {
                                 result.ok = false;
                                 result.error = error;
                             }
                             if (--running == 0)
                                 loop.quit();
                         });
    }

    const StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    // Each share gets its slice of the parallelism, so the total in flight stays the same.
    for (int i = 0; i < managers; ++i)
        downloaders[std::size_t(i)]->start(std::max(1, parallel / managers));
    if (running > 0)
        loop.exec();
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    result.longestStallMs = probe.longestStallMs();
    for (const qint64 share : bytes)
        result.bytes += share;
    return result;
}
