/*
 * Sets up the wallet client, builds and sends its store requests, and keeps its tokens on disk.
 * The constructor loads the saved tokens and, if signed in, has the stream opened. Sign-in,
 * sign-out and hand-off change the token members first and then call saveStore(), which writes the
 * members as they stand.
 */
#include "services/HalvoranWallet.h"

#include "core/Paths.h"
#include "net/NetworkAccess.h"
#include "net/WatchedRequest.h"
#include "services/OwnerOnlyFile.h"
#include "services/StoreApi.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace {

QString storeFilePath()
{
    return Paths::dataDir() + u"/halvoran-store.json"_s;
}

} // namespace

HalvoranWallet::HalvoranWallet(QNetworkAccessManager *manager, QObject *parent,
                               const WalletTiming &timing)
    : QObject(parent)
    , m_manager(manager)
    , m_streamManager(new NetworkAccess(this))
    , m_timing(timing)
{
    // Copied once, so a proxy set later on the given manager does not reach the stream's manager
    // by itself.
    m_streamManager->setProxy(manager->proxy());
    m_streamManager->setStrictTransportSecurityEnabled(manager->isStrictTransportSecurityEnabled());
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &HalvoranWallet::openStream);
    m_stallTimer.setInterval(m_timing.stallCheck);
    connect(&m_stallTimer, &QTimer::timeout, this, &HalvoranWallet::checkStreamStall);
    loadStore();
    // Left to the event loop, so the creator can connect to the signals before the stream's first
    // state change.
    if (isSignedIn())
        QTimer::singleShot(0, this, &HalvoranWallet::openStream);
}

QStringList HalvoranWallet::secretTokens() const
{
    // Empty tokens are left out: an empty text matches everywhere when searched for.
    QStringList tokens;
    if (!m_storeToken.isEmpty())
        tokens.append(m_storeToken);
    for (auto it = m_gameTokens.constBegin(); it != m_gameTokens.constEnd(); ++it) {
        if (const QString token = it.value().toString(); !token.isEmpty())
            tokens.append(token);
    }
    return tokens;
}

QNetworkRequest HalvoranWallet::makeRequest(const QString &path, bool authorised) const
{
    QNetworkRequest request(QUrl(storeApiBase() + path, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("User-Agent", "HalvoranLauncher-Wallet/1");
    if (authorised && !m_storeToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_storeToken.toUtf8());
    // A default that callers may replace on the returned request, as pollSignIn() does with its
    // own timeout.
    request.setTransferTimeout(int(m_timing.requestTimeout.count()));
    return request;
}

// A store that trickles would hold the request, and what waits on it, for good. Its answers
// (a code, a token, a balance) are a few KiB: one that keeps coming is cut within a minute at
// the rate floor.
QNetworkReply *HalvoranWallet::get(const QNetworkRequest &request) const
{
    QNetworkReply *reply = WatchedRequest::get(m_manager, request);
    WatchedRequest::capBody(reply, WatchedRequest::smallAnswerCap);
    return reply;
}

QNetworkReply *HalvoranWallet::post(const QNetworkRequest &request, const QByteArray &body) const
{
    QNetworkReply *reply = WatchedRequest::post(m_manager, request, body);
    WatchedRequest::capBody(reply, WatchedRequest::smallAnswerCap);
    return reply;
}

void HalvoranWallet::setConn(Conn c)
{
    if (c == m_connState)
        return;
    // Stored before the signal, so a slot that asks conn() already gets the new state.
    m_connState = c;
    Q_EMIT connChanged(c);
}

void HalvoranWallet::loadStore()
{
    QFile file(storeFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject store = QJsonDocument::fromJson(file.readAll()).object();
    m_storeToken = store.value("token"_L1).toString();
    m_gameTokens = store.value("games"_L1).toObject();
    // Only name and picture are kept on disk; the snapshot's other fields stay at their defaults
    // until the store sends a wallet.
    m_currentSnapshot.name = store.value("name"_L1).toString();
    m_currentSnapshot.picture = store.value("picture"_L1).toString();
}

void HalvoranWallet::saveStore()
{
    const QString path = storeFilePath();
    // The file goes only when both kinds of token are gone. After a sign-out with one game token
    // left, it is rewritten with an empty "token", so the next start is signed out but can still
    // reuse that game token.
    if (m_storeToken.isEmpty() && m_gameTokens.isEmpty()) {
        if (QFile::exists(path) && !QFile::remove(path))
            qWarning("WALLET could not remove the store file %s", qPrintable(path));
        return;
    }
    const QJsonObject store{
        {"token"_L1, m_storeToken},
        {"games"_L1, m_gameTokens},
        {"name"_L1, m_currentSnapshot.name},
        {"picture"_L1, m_currentSnapshot.picture},
    };
    QString error;
    // A failed write is only logged: the tokens in memory go on working for this run.
    if (!writeFileAtomic(path, QJsonDocument(store).toJson(QJsonDocument::Compact), &error))
        qWarning("WALLET could not save the store file %s: %s", qPrintable(path),
                 qPrintable(error));
}
