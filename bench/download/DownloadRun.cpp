/*
 * Times one run of Downloader over a set of objects. All jobs are queued before the clock starts;
 * then a local event loop runs until the finished signal, while a StallProbe on the same thread
 * notes how long that loop was held up. Wall time, CPU time and the longest stall are read once
 * the loop has ended.
 */
#include "DownloadRun.h"

#include "../BenchFigures.h"

#include "net/Downloader.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTimer>

#include <algorithm>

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
            // A gap of 25 ms at a 5 ms interval is a stall of 20 ms; early ticks give a negative
            // value, which the starting 0 outweighs.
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
                                const QString &targetFolder, int parallel)
{
    QNetworkAccessManager manager;
    Downloader downloader(&manager);
    const QString baseText = base.toString(QUrl::StripTrailingSlash);
    for (const AssetObject &object : objects) {
        Downloader::Job job;
        job.url = QUrl(baseText + u'/' + object.relativePath);
        job.path = targetFolder + u'/' + object.relativePath;
        // This is the hash of the generated bytes, not the one in the path, which they do not
        // match.
        job.sha1 = object.sha1;
        job.size = object.size;
        downloader.add(job);
    }

    DownloadRunResult result;
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&downloader, &Downloader::progress, &loop,
                     [&result](int, int, qlonglong received) { result.bytes = received; });
    QObject::connect(&downloader, &Downloader::finished, &loop,
                     [&](bool ok, const QString &error) {
                         result.ok = ok;
                         result.error = error;
                         finished = true;
                         loop.quit();
                     });

    const StallProbe probe;
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    downloader.start(parallel);
    // If finished came during start(), quit() had no running loop to end, and entering it now
    // would wait forever.
    if (!finished)
        loop.exec();
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    result.cpuSeconds = processCpuSeconds() - cpuBefore;
    result.longestStallMs = probe.longestStallMs();
    return result;
}
