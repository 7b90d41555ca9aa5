// The live wallet stream, its stall check and reconnects, and the wallet snapshot.
#include "services/HalvoranWallet.h"

#include "net/WatchedRequest.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// What the stream's reply may hold unread: beyond it the network layer stops reading the
// socket, so a store that floods is held back instead of filling memory.
constexpr qint64 streamReadBufferSize = 64 * 1024;

} // namespace

// Opens at most one stream at a time, and only while signed in; onStreamFinished clears
// m_streamReply, which lets the next call through.
void HalvoranWallet::openStream()
{
    if (m_storeToken.isEmpty() || m_streamReply)
        return;
    setConn(m_reconnectAttempts > 0 ? Reconnecting : Connecting);
    QNetworkRequest request = makeRequest(u"/wallet/stream"_s, true);
    request.setRawHeader("Accept", "text/event-stream");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // Zero turns Qt's transfer time-out off, because an event stream is meant to stay open;
    // checkStreamStall watches for silence instead.
    request.setTransferTimeout(0);
    // Drops half an event left by the previous connection, which would otherwise run into the
    // first bytes of this one.
    m_streamParser.reset();
    // Counts silence from the opening; with the old stream's stamp the stall check could abort the
    // new one before it had a chance to answer.
    m_lastStreamDataMs = QDateTime::currentMSecsSinceEpoch();
    QNetworkReply *reply = m_streamManager->get(request);
    reply->setReadBufferSize(streamReadBufferSize);
    m_streamReply = reply;
    m_streamClock.start();
    m_stallTimer.start();
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onStreamData(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onStreamFinished(reply); });
}

void HalvoranWallet::onStreamData(QNetworkReply *reply)
{
    if (reply != m_streamReply)
        return;
    m_lastStreamDataMs = QDateTime::currentMSecsSinceEpoch();
    QList<EventStreamParser::Event> events;
    if (!m_streamParser.feed(reply->readAll(), &events)) {
        qWarning("WALLET stream dropped: more than %lld bytes without an end of event",
                 static_cast<long long>(EventStreamParser::defaultMaxPendingBytes));
        // Aborting emits finished(), so onStreamFinished does the clean-up and the reconnect;
        // m_streamReply stays set here so that it still recognises the reply.
        reply->abort();
        return;
    }
    for (const EventStreamParser::Event &event : std::as_const(events)) {
        // A receiver of an earlier event may have signed out and closed this stream.
        if (reply != m_streamReply)
            return;
        if (event.name != "wallet")
            continue;
        // An open connection alone is not Live: it takes a wallet event to get there.
        setConn(Live);
        applySnapshot(QJsonDocument::fromJson(event.data).object());
    }
}

void HalvoranWallet::onStreamFinished(QNetworkReply *reply)
{
    // Comes before the check so that a reply which is no longer the current stream is freed too.
    reply->deleteLater();
    if (reply != m_streamReply)
        return;
    m_streamReply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A rejected token would fail again on each attempt, so this path returns without starting the
    // reconnect timer.
    if (status == 401) {
        qInfo("WALLET the store rejected the web-account token; signed out");
        dropToken();
        return;
    }
    if (m_storeToken.isEmpty())
        return;
    // Only a stream that stayed Live long enough ends the back-off. After three attempts, a steady
    // stream's end counts as attempt 1 again, while one that broke off early counts as attempt 4.
    if (m_connState == Live && m_streamClock.elapsed() >= m_timing.steadyStream.count())
        m_reconnectAttempts = 0;
    ++m_reconnectAttempts;
    // Fetches the wallet once by a plain request, so changes made while no stream is open need not
    // wait for the reconnect.
    fetchWallet();
    setConn(Reconnecting);
    const auto jitterRange = m_timing.reconnectJitter.count();
    // bounded(n) gives 0 to n - 1, so a range of 500 adds 0 to 499 ms; a range of zero skips the
    // draw.
    const std::chrono::milliseconds jitter(
        jitterRange > 0 ? QRandomGenerator::global()->bounded(qint64(jitterRange)) : 0);
    m_reconnectTimer.start(reconnectDelay(m_reconnectAttempts, jitter, m_timing));
}

void HalvoranWallet::dropToken()
{
    m_storeToken.clear();
    saveStore();
    m_reconnectTimer.stop();
    m_stallTimer.stop();
    // The token and timers are settled before the signals go out, so receivers find the signed-out
    // state.
    setConn(Offline);
    Q_EMIT signedInChanged(false);
}

void HalvoranWallet::checkStreamStall()
{
    const auto limit = m_timing.stallAbort.count();
    if (m_streamReply && QDateTime::currentMSecsSinceEpoch() - m_lastStreamDataMs > limit) {
        qInfo("WALLET stream silent for more than %lld ms; reconnecting",
              static_cast<long long>(limit));
        m_streamReply->abort();
    }
}

void HalvoranWallet::fetchWallet()
{
    if (m_storeToken.isEmpty())
        return;
    QNetworkReply *reply = get(makeRequest(u"/wallet"_s, true));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onWalletReply(reply); });
}

void HalvoranWallet::onWalletReply(QNetworkReply *reply)
{
    reply->deleteLater();
    // An answer that arrives after a sign-out belongs to the account just left.
    if (m_storeToken.isEmpty())
        return;
    // A 401 is ignored here like other failures; signing out is left to the stream's own 401.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return;
    applySnapshot(QJsonDocument::fromJson(WatchedRequest::answerBody(reply)).object());
}

void HalvoranWallet::applySnapshot(const QJsonObject &wallet)
{
    // Data that is not a JSON object parses to an empty one, and the last good snapshot then
    // stays.
    if (wallet.isEmpty())
        return;
    const Snapshot next = Snapshot::fromJson(wallet, m_currentSnapshot.coins);
    const bool shownIdentityChanged =
        next.name != m_currentSnapshot.name || next.picture != m_currentSnapshot.picture;
    m_currentSnapshot = next;
    // Only a new name or picture is worth a write to the store; changed() goes out for each
    // non-empty snapshot, even an equal one.
    if (shownIdentityChanged)
        saveStore();
    Q_EMIT changed(m_currentSnapshot);
}
