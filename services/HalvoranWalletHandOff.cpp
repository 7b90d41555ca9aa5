// Hand-off of the player's game-side wallet token to a game folder.
#include "core/EnvironmentVariables.h"
#include "services/HalvoranWallet.h"

#include "core/BuiltinSettings.h"
#include "net/WatchedRequest.h"
#include "services/GameWalletConfig.h"
#include "services/StoreApi.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// The id the session join and the mint share, so the store can ask the session server whether
// this player really joined.
QString newServerId(const QString &uuid)
{
    const QByteArray seed =
        QByteArray::number(QRandomGenerator::global()->generate64()) + uuid.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex());
}

QString configWriteFailure(const QString &error)
{
    return HalvoranWallet::tr("Couldn't write the game's wallet file: %1").arg(error);
}

} // namespace

void HalvoranWallet::handOff(const Account &account, const QString &gameFolder)
{
    if (account.uuid.isEmpty() || account.name.isEmpty() || gameFolder.isEmpty())
        return;
    const QString uuid = canonicalUuid(account);
    QString error;

    // A config minted for another player in a shared game folder counts as missing.
    QJsonObject config = readGameWalletConfig(gameFolder);
    if (!config.value("token"_L1).toString().isEmpty()
        && config.value("uuid"_L1).toString() == uuid) {
        const QString base = storeApiBase();
        if (config.value("base"_L1).toString() != base) {
            config.insert("base"_L1, base);
            if (!writeGameWalletConfigObject(gameFolder, config, &error)) {
                Q_EMIT handoffDone(uuid, false, configWriteFailure(error));
                return;
            }
        }
        Q_EMIT handoffDone(uuid, true, u"already linked"_s);
        return;
    }

    if (const QString known = m_gameTokens.value(uuid).toString(); !known.isEmpty()) {
        const bool written = writeGameWalletConfig(gameFolder, known, uuid, &error);
        Q_EMIT handoffDone(uuid, written, written ? u"reused"_s : configWriteFailure(error));
        return;
    }

    if (m_storeToken.isEmpty())
        return;
    const QString inFlightKey = uuid + gameFolder;
    if (m_handoffsInFlight.contains(inFlightKey))
        return;
    m_handoffsInFlight.insert(inFlightKey);

    const QString serverId = newServerId(uuid);
    // Without a real session there is nothing to join; tests may skip the join only against a
    // local store.
    const bool offlineMint = qEnvironmentVariableIsSet(EnvironmentVariables::testOfflineMint)
                             && storeEndpointOverridden();
    if (offlineMint || account.accessToken.isEmpty())
        mint(account, gameFolder, QString());
    else
        join(account, gameFolder, serverId);
}

void HalvoranWallet::join(const Account &account, const QString &gameFolder,
                          const QString &serverId)
{
    const QUrl url(BuiltinSettings::address(BuiltinSettings::Role::SessionServer) + u"join"_s);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setTransferTimeout(int(m_timing.joinTimeout.count()));
    const QJsonObject body{
        {"accessToken"_L1, account.accessToken},
        {"selectedProfile"_L1, QString(account.uuid).remove(u'-')},
        {"serverId"_L1, serverId},
    };
    QNetworkReply *reply = post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this, [this, reply, account, gameFolder, serverId] {
        reply->deleteLater();
        const RequestOutcome outcome = WatchedRequest::outcome(reply);
        if (outcome.status == 200 || outcome.status == 204)
            mint(account, gameFolder, serverId);
        else
            // A session server that fails, is busy, slow or out of reach is no fault of the
            // account.
            finishHandOff(canonicalUuid(account), gameFolder, false,
                          outcome.refusedCredentials() || outcome.succeeded()
                              ? tr("Mojang session check failed")
                              : outcome.hostText());
    });
}

void HalvoranWallet::mint(const Account &account, const QString &gameFolder,
                          const QString &serverId)
{
    const QString uuid = canonicalUuid(account);
    QJsonObject body{{"username"_L1, account.name}, {"uuid"_L1, uuid}};
    if (!serverId.isEmpty())
        body.insert("serverId"_L1, serverId);
    QNetworkReply *reply = post(makeRequest(u"/wallet/mint"_s, true),
                                QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, gameFolder, uuid] { onMintReply(reply, gameFolder, uuid); });
}

void HalvoranWallet::onMintReply(QNetworkReply *reply, const QString &gameFolder,
                                 const QString &uuid)
{
    reply->deleteLater();
    const RequestOutcome outcome = WatchedRequest::outcome(reply);
    const QJsonObject answer = QJsonDocument::fromJson(WatchedRequest::answerBody(reply)).object();
    const QString token = answer.value("token"_L1).toString();
    // Only a plain success hands out a token; an error page that happens to carry one does not.
    if (!outcome.succeeded() || outcome.status != 200 || token.isEmpty()) {
        // The store's own words for an answer; a store that brought none is named.
        finishHandOff(uuid, gameFolder, false,
                      outcome.answered() ? answer.value("error"_L1).toString()
                                         : outcome.hostText());
        return;
    }
    m_gameTokens.insert(uuid, token);
    saveStore();
    QString error;
    if (!writeGameWalletConfig(gameFolder, token, uuid, &error)) {
        finishHandOff(uuid, gameFolder, false, configWriteFailure(error));
        return;
    }
    finishHandOff(uuid, gameFolder, true, u"linked"_s);
}

void HalvoranWallet::finishHandOff(const QString &uuid, const QString &gameFolder, bool ok,
                                   const QString &message)
{
    m_handoffsInFlight.remove(uuid + gameFolder);
    Q_EMIT handoffDone(uuid, ok, message);
}
