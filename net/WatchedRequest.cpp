#include "net/WatchedRequest.h"

#include "net/RateFloorWatch.h"
#include "net/RateFloorWindow.h"
#include "net/RetryPolicy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Deflate, the packing of "gzip" and "deflate" answers, unpacks one byte to at most this many.
constexpr qint64 deflateMostRatio = 1032;

// The network layer gives up unpacking an answer that is damaged and one that would grow past
// its bound at a ratio no real document has (a "zip bomb"), and says the same of both: the
// same error, no reason. It gives that error to every 4xx status it has no code for too, so
// only an answer whose status is a success is judged by its unpacking; an error page is told
// by its status.
bool unpackingFailed(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299 && reply->error() == QNetworkReply::UnknownContentError
           && !reply->rawHeader("Content-Encoding").isEmpty();
}

// Whether an answer whose unpacking failed could have grown past the network layer's bound: one
// packed with deflate whose packed length can't unpack that far was damaged. Other packings
// (brotli, zstd) have no such limit, and an answer without a length may be of any. (The network
// layer keeps the packed length aside, out of the headers.)
bool couldPassUnpackBound(const QNetworkReply *reply, qint64 unpackBound)
{
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (encoding != "gzip" && encoding != "deflate")
        return true;
    bool known = false;
    const qint64 packed =
        reply->attribute(QNetworkRequest::OriginalContentLengthAttribute).toLongLong(&known);
    return !known || packed * deflateMostRatio > unpackBound;
}

} // namespace

WatchedRequest::WatchedRequest(QNetworkReply *reply, int silenceMs, int rateFloorWindowMs)
    : QObject(reply)
    , m_reply(reply)
    , m_floor(RateFloorWatch::watch(reply, rateFloorWindowMs))
    , m_silenceMs(silenceMs)
    , m_silenceCheck(this)
{
    connect(reply, &QNetworkReply::requestSent, this, [this] { m_sent = true; });
    connect(reply, &QNetworkReply::metaDataChanged, this, &WatchedRequest::noteMovement);
    connect(reply, &QNetworkReply::metaDataChanged, this, &WatchedRequest::checkAnnouncedLength);
    connect(reply, &QNetworkReply::readyRead, this, &WatchedRequest::checkHeldBody);
    connect(reply, &QNetworkReply::downloadProgress, this, &WatchedRequest::noteMovement);
    connect(reply, &QNetworkReply::downloadProgress, this, &WatchedRequest::checkReceived);
    connect(reply, &QNetworkReply::uploadProgress, this, &WatchedRequest::noteMovement);
    connect(reply, &QNetworkReply::finished, &m_silenceCheck, &QTimer::stop);
    limitReadBuffer();
    if (m_silenceMs <= 0)
        return;
    m_silenceCheck.setSingleShot(true);
    connect(&m_silenceCheck, &QTimer::timeout, this, &WatchedRequest::checkSilence);
    m_quiet.start();
    m_silenceCheck.start(m_silenceMs);
}

QNetworkReply *WatchedRequest::watch(QNetworkReply *reply, int silenceMs, int rateFloorWindowMs)
{
    new WatchedRequest(reply, silenceMs, rateFloorWindowMs);
    return reply;
}

QNetworkReply *WatchedRequest::get(QNetworkAccessManager *manager, QNetworkRequest request)
{
    const int silenceMs = request.transferTimeout();
    // The door keeps the time-out itself: the network layer's would end the reply unnamed.
    request.setTransferTimeout(0);
    return watch(manager->get(request), silenceMs, RateFloorWindow::ms());
}

QNetworkReply *WatchedRequest::post(QNetworkAccessManager *manager, QNetworkRequest request,
                                    const QByteArray &body)
{
    const int silenceMs = request.transferTimeout();
    request.setTransferTimeout(0);
    return watch(manager->post(request, body), silenceMs, RateFloorWindow::ms());
}

WatchedRequest *WatchedRequest::of(const QNetworkReply *reply)
{
    return reply->findChild<WatchedRequest *>(QString(), Qt::FindDirectChildrenOnly);
}

void WatchedRequest::hold(QNetworkReply *reply)
{
    WatchedRequest *watch = of(reply);
    if (!watch || watch->m_held)
        return;
    watch->m_held = true;
    watch->m_silenceCheck.stop();
    if (watch->m_floor)
        watch->m_floor->hold();
}

void WatchedRequest::resume(QNetworkReply *reply)
{
    WatchedRequest *watch = of(reply);
    if (!watch || !watch->m_held)
        return;
    watch->m_held = false;
    if (watch->m_floor)
        watch->m_floor->resume();
    if (watch->m_silenceMs > 0 && reply->isRunning()) {
        watch->m_quiet.start();
        watch->m_silenceCheck.start(watch->m_silenceMs);
    }
}

void WatchedRequest::capBody(QNetworkReply *reply, qint64 maxBytes)
{
    WatchedRequest *watch = of(reply);
    if (!watch)
        return;
    watch->m_maxBytes = maxBytes;
    watch->limitReadBuffer();
}

// The network layer reads the socket on its own thread and queues what it read for this one:
// a host faster than this thread would pile its answer up there, out of the cap's sight. With
// a read buffer on the reply, the network layer stops reading once the reply holds that much
// unread, and the host waits. It hands the body over in whole blocks and holds back a block
// that doesn't fit, so the buffer leaves a block's room past the cap: else a body of the cap
// or just over it would wait for a reader that reads only at the end. A reader that set a
// smaller buffer (one that streams the body to disk) keeps it.
void WatchedRequest::limitReadBuffer()
{
    const qint64 current = m_reply->readBufferSize();
    const bool readersOwn = current != m_bufferSetHere;
    const qint64 wanted = m_maxBytes + largestBlock;
    if (readersOwn && current > 0 && current < wanted)
        return;
    m_reply->setReadBufferSize(wanted);
    m_bufferSetHere = wanted;
}

void WatchedRequest::noteMovement()
{
    m_quiet.restart();
}

void WatchedRequest::checkSilence()
{
    if (m_held || !m_reply->isRunning())
        return;
    const qint64 quiet = m_quiet.elapsed();
    if (quiet < m_silenceMs) {
        m_silenceCheck.start(int(m_silenceMs - quiet));
        return;
    }
    m_silent = true;
    m_reply->abort();
}

// Only an answer's own body counts: the network layer passes over a redirect's. After a
// redirect it may keep the redirect's length beside the answer's own ("131074, 65536"): the
// answer's is the last.
void WatchedRequest::checkAnnouncedLength()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status <= 399)
        return;
    const QByteArray lengths = m_reply->rawHeader("Content-Length");
    bool known = false;
    const qint64 length = lengths.mid(lengths.lastIndexOf(',') + 1).trimmed().toLongLong(&known);
    if (known && length > m_maxBytes)
        cutTooLarge();
}

// A reader that takes the body only at the end holds it all unread: it is cut as soon as it
// passes the cap, before the next progress report.
void WatchedRequest::checkHeldBody()
{
    if (m_reply->bytesAvailable() > m_maxBytes)
        cutTooLarge();
}

// A reader that streams the body away is bounded by all that came of it.
void WatchedRequest::checkReceived(qint64 received)
{
    if (received > m_maxBytes)
        cutTooLarge();
}

// A body that passed its cap is too large even when it ended in the same breath.
void WatchedRequest::cutTooLarge()
{
    if (m_tooLarge)
        return;
    m_tooLarge = true;
    if (m_reply->isRunning())
        m_reply->abort();
}

// The limit reply's body ran past, if it did: the door's cap, or the network layer's bound on
// unpacking, whichever is lower, since past either it is past both.
std::optional<qint64> WatchedRequest::passedLimit(const QNetworkReply *reply,
                                                  const WatchedRequest *watch)
{
    const qint64 cap = watch ? watch->m_maxBytes : documentCap;
    if (watch && watch->m_tooLarge)
        return cap;
    // (A bound below 0 is none: the network layer unpacks any size.)
    const qint64 unpackBound = reply->request().decompressedSafetyCheckThreshold();
    if (!unpackingFailed(reply) || unpackBound < 0 || !couldPassUnpackBound(reply, unpackBound))
        return std::nullopt;
    return std::min(cap, unpackBound);
}

QByteArray WatchedRequest::answerBody(QNetworkReply *reply)
{
    return reply->isOpen() ? reply->readAll() : QByteArray();
}

RequestOutcome WatchedRequest::outcome(const QNetworkReply *reply)
{
    using Kind = RequestOutcome::Kind;
    const WatchedRequest *watch = of(reply);
    RequestOutcome outcome;
    outcome.host = reply->url().host();
    outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    outcome.error = reply->error();
    // A redirect or an answer that began shows the host was reached, whatever the network
    // layer said about sending.
    const bool reached = outcome.status != 0 || (watch && watch->m_sent);
    if (const std::optional<qint64> passed = passedLimit(reply, watch)) {
        const int status = outcome.status;
        outcome = RequestOutcome::tooLarge(outcome.host, *passed);
        outcome.status = status;
        outcome.error = reply->error();
    } else if (unpackingFailed(reply)) {
        // Below any bound: the answer was damaged on its way (a proxy), and may come whole again.
        outcome.kind = Kind::CutOff;
        outcome.reason = tr("the answer came damaged");
    } else if (const QString tooSlow = RateFloorWatch::verdict(reply); !tooSlow.isEmpty()) {
        outcome.kind = Kind::TooSlow;
        outcome.reason = tooSlow;
    } else if (watch && watch->m_silent) {
        outcome.kind = reached ? Kind::NoAnswerInTime : Kind::NotReached;
        outcome.reason = u"timed out"_s;
    } else if (outcome.status >= 400) {
        outcome.kind = isBusyAnswer(outcome.status) ? Kind::Busy : Kind::Answered;
        outcome.reason = u"HTTP %1"_s.arg(outcome.status);
    } else if (outcome.error == QNetworkReply::NoError) {
        outcome.kind = Kind::Answered;
    } else {
        outcome.kind = reached ? Kind::CutOff : Kind::NotReached;
        outcome.reason = reply->errorString();
    }
    return outcome;
}
