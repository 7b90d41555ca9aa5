#include "net/RateFloorWatch.h"

#include "net/RateFloorWindow.h"

#include <QNetworkReply>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The window slides in steps of a sixth: five seconds for thirty.
constexpr int slicesPerWindow = 6;

} // namespace

RateFloorWatch::RateFloorWatch(QNetworkReply *reply, int windowMs)
    : QObject(reply)
    , m_reply(reply)
    , m_windowMs(windowMs)
    , m_ticks(this)
    , m_heldFilling(this)
{
    const int sliceMs = std::max(1, m_windowMs / slicesPerWindow);
    m_ticks.setInterval(sliceMs);
    connect(&m_ticks, &QTimer::timeout, this, &RateFloorWatch::tick);
    m_heldFilling.setInterval(sliceMs);
    m_heldFilling.setSingleShot(true);
    connect(&m_heldFilling, &QTimer::timeout, this, [this] { setOnLink(false); });
    connect(reply, &QNetworkReply::downloadProgress, this, &RateFloorWatch::onProgress);
    connect(reply, &QNetworkReply::finished, this, [this] { setOnLink(false); });
}

RateFloorWatch::~RateFloorWatch()
{
    setOnLink(false);
}

void RateFloorWatch::setOnLink(bool onLink)
{
    if (onLink == m_onLink)
        return;
    m_onLink = onLink;
    if (onLink)
        LinkMeter::transferBegins();
    else
        LinkMeter::transferEnds();
}

RateFloorWatch *RateFloorWatch::watch(QNetworkReply *reply, int windowMs)
{
    return new RateFloorWatch(reply, windowMs);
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
                 .arg(QString::number(RateFloorWindow::floorBytesPerSecond / 1024.0),
                      QString::number(windowMs / 1000.0))
           + u')';
}

void RateFloorWatch::hold()
{
    m_held = true;
    m_ticks.stop();
    // The network fills the reply's buffer until it is full: the data still comes at the
    // transfer's share, and counts in the link's bytes.
    m_heldFilling.start();
}

void RateFloorWatch::resume()
{
    m_held = false;
    m_heldFilling.stop();
    if (m_received > 0 && !m_tripped)
        restartWindow();
}

void RateFloorWatch::onProgress(qint64 received)
{
    // (The network layer also reports progress of nothing, at the start and at the end.)
    if (received <= 0)
        return;
    const qint64 more = LinkMeter::takeNew(m_received, received);
    m_receivedInAll += more;
    LinkMeter::count(more);
    if (m_held) {
        setOnLink(m_reply->isRunning());
        m_heldFilling.start();
    } else if (!m_ticks.isActive() && !m_tripped) {
        restartWindow();
    }
}

void RateFloorWatch::restartWindow()
{
    setOnLink(m_reply->isRunning());
    m_samples = {{LinkMeter::read(), m_receivedInAll}};
    m_ticks.start();
}

void RateFloorWatch::tick()
{
    m_samples.append({LinkMeter::read(), m_receivedInAll});
    if (m_samples.size() <= slicesPerWindow)
        return;
    if (m_samples.size() > slicesPerWindow + 1)
        m_samples.removeFirst();
    const Sample &first = m_samples.first();
    const Sample &last = m_samples.last();
    // Weighed over the window as it should have lasted: ticks that come late (a busy machine)
    // give the link more time, never less.
    const qint64 received = last.received - first.received;
    if (received == 0 || LinkMeter::clearsFloor(received, first.link, last.link, m_windowMs)
        || !m_reply->isRunning())
        return;
    m_tripped = true;
    m_ticks.stop();
    m_reply->abort();
}
