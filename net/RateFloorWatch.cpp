#include "net/RateFloorWatch.h"

#include <QNetworkReply>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The window slides in steps of a sixth: five seconds for thirty.
constexpr int slicesPerWindow = 6;

} // namespace

RateFloorWatch::RateFloorWatch(QNetworkReply *reply, int windowMs, std::shared_ptr<Line> line)
    : QObject(reply)
    , m_reply(reply)
    , m_windowMs(windowMs)
    , m_line(line ? std::move(line) : std::make_shared<Line>())
    , m_ticks(this)
{
    m_ticks.setInterval(std::max(1, m_windowMs / slicesPerWindow));
    connect(&m_ticks, &QTimer::timeout, this, &RateFloorWatch::tick);
    connect(reply, &QNetworkReply::downloadProgress, this, &RateFloorWatch::onProgress);
}

RateFloorWatch *RateFloorWatch::watch(QNetworkReply *reply, int windowMs,
                                      std::shared_ptr<Line> line)
{
    return new RateFloorWatch(reply, windowMs, std::move(line));
}

QString RateFloorWatch::verdict(const QNetworkReply *reply)
{
    const auto *watch = reply->findChild<RateFloorWatch *>(QString(), Qt::FindDirectChildrenOnly);
    return watch && watch->m_tripped ? tooSlowText(watch->m_windowMs) : QString();
}

QString RateFloorWatch::tooSlowText(int windowMs)
{
    return tr("too slow") + u" ("_s
           + tr("under %1 KiB/s for %2 s")
                 .arg(QString::number(floorBytesPerSecond / 1024.0),
                      QString::number(windowMs / 1000.0))
           + u')';
}

bool RateFloorWatch::isTooSlowText(const QString &failure)
{
    return failure.startsWith(tr("too slow") + u" ("_s);
}

void RateFloorWatch::hold()
{
    m_held = true;
    m_ticks.stop();
}

void RateFloorWatch::resume()
{
    m_held = false;
    if (m_received > 0 && !m_tripped)
        restartWindow();
}

void RateFloorWatch::onProgress(qint64 received)
{
    // (The network layer also reports progress of nothing, at the start and at the end.)
    if (received <= 0)
        return;
    // A redirect's answer counts from zero again.
    m_line->bytes += received >= m_received ? received - m_received : received;
    m_received = received;
    if (!m_ticks.isActive() && !m_held && !m_tripped)
        restartWindow();
}

void RateFloorWatch::restartWindow()
{
    m_samples = {m_line->bytes};
    m_ticks.start();
}

void RateFloorWatch::tick()
{
    m_samples.append(m_line->bytes);
    if (m_samples.size() <= slicesPerWindow)
        return;
    if (m_samples.size() > slicesPerWindow + 1)
        m_samples.removeFirst();
    const qint64 moved = m_samples.last() - m_samples.first();
    const qint64 floorBytes = qint64(floorBytesPerSecond) * m_windowMs / 1000;
    if (moved == 0 || moved >= floorBytes || !m_reply->isRunning())
        return;
    m_tripped = true;
    m_ticks.stop();
    m_reply->abort();
}
