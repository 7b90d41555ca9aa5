// Device-code sign-in and sign-out of the web account.
#include "core/EnvironmentVariables.h"
#include "services/HalvoranWallet.h"

#include "net/OutcomeWords.h"
#include "net/WatchedRequest.h"
#include "platform/Platform.h"
#include "services/DeviceSignInPage.h"
#include "services/StoreApi.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QByteArray compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The poll interval the store asks for, in whole seconds as device sign-ins give it; zero when
// it names none. Held to a minute, so a broken answer cannot park the sign-in.
std::chrono::milliseconds offeredPollInterval(const QJsonObject &answer)
{
    const double seconds = answer.value("interval"_L1).toDouble();
    if (!(seconds > 0))
        return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(qint64(std::min(seconds, 60.0) * 1000));
}

} // namespace

void HalvoranWallet::startSignIn(const QString &provider, const QString &email)
{
    cancelSignIn();
    const int start = m_signInStarts;
    QNetworkReply *reply = post(makeRequest(u"/link/device/start"_s, false),
                                compactJson({{"label"_L1, deviceSignInLabel()}}));
    connect(reply, &QNetworkReply::finished, this, [this, reply, start, provider, email] {
        onSignInStarted(reply, start, provider, email);
    });
}

void HalvoranWallet::cancelSignIn()
{
    // The code goes first: aborting the poll runs its handler at once, which must find nothing
    // pending. A new number makes a start reply still on its way stale.
    m_deviceCode.clear();
    ++m_signInStarts;
    if (m_pollReply)
        m_pollReply->abort();
}

void HalvoranWallet::onSignInStarted(QNetworkReply *reply, int start, const QString &provider,
                                     const QString &email)
{
    reply->deleteLater();
    if (start != m_signInStarts)
        return;
    const RequestOutcome outcome = WatchedRequest::outcome(reply);
    const QJsonObject answer = QJsonDocument::fromJson(WatchedRequest::answerBody(reply)).object();
    const QString code = answer.value("deviceCode"_L1).toString();
    if (!outcome.succeeded() || code.isEmpty()) {
        Q_EMIT signInFailed(signInStartFailure(outcome));
        return;
    }
    m_deviceCode = code;
    m_pollInterval = std::max(m_timing.signInPollInterval, offeredPollInterval(answer));
    const QString verifyUrl =
        verifyPageWithProvider(answer.value("verifyUrl"_L1).toString(), provider, email);
    Q_EMIT signInCode(answer.value("userCode"_L1).toString(), verifyUrl);
    if (!qEnvironmentVariableIsSet(EnvironmentVariables::noBrowser))
        openVerifyPage(verifyUrl);
    pollSignIn();
}

QString HalvoranWallet::signInStartFailure(const RequestOutcome &outcome)
{
    // A success without a device code is no answer of the store's (a captive portal's page).
    RequestOutcome told = outcome;
    if (outcome.succeeded())
        told.kind = RequestOutcome::Kind::NotReached;
    return OutcomeWords::sentence(told, {tr("the Halvoran store"), tr("The Halvoran store")});
}

void HalvoranWallet::openVerifyPage(const QString &verifyUrl)
{
    const QUrl url(verifyUrl, QUrl::TolerantMode);
    if (!isOpenableStoreUrl(url)) {
        // The address comes from the server; only the scheme and host go to the log.
        qWarning("WALLET refused to open a sign-in page at %s://%s", qPrintable(url.scheme()),
                 qPrintable(url.host()));
        return;
    }
    Platform::openUrl(url);
}

void HalvoranWallet::pollSignIn()
{
    if (m_deviceCode.isEmpty())
        return;
    QNetworkRequest request = makeRequest(u"/link/device/poll"_s, false);
    request.setTransferTimeout(int(m_timing.signInPollTimeout.count()));
    // Through the door like every other request: an answer without end is cut, not held.
    QNetworkReply *reply = post(request, compactJson({{"deviceCode"_L1, m_deviceCode}}));
    m_pollReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onPollReply(reply); });
}

// Whatever the answer was (a failure, "not yet", a captive portal's page), the next poll waits
// the interval: a store that answers at once is not hammered.
void HalvoranWallet::scheduleNextPoll()
{
    const int start = m_signInStarts;
    QTimer::singleShot(m_pollInterval, Qt::PreciseTimer, this, [this, start] {
        if (start == m_signInStarts)
            pollSignIn();
    });
}

void HalvoranWallet::onPollReply(QNetworkReply *reply)
{
    reply->deleteLater();
    if (m_deviceCode.isEmpty())
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject answer = QJsonDocument::fromJson(WatchedRequest::answerBody(reply)).object();
    if (status == 404) {
        m_deviceCode.clear();
        Q_EMIT signInFailed(tr("That sign-in code expired. Press Sign in to get a new one."));
        return;
    }
    const QString token = status == 200 ? answer.value("token"_L1).toString() : QString();
    if (token.isEmpty()) {
        scheduleNextPoll();
        return;
    }
    m_deviceCode.clear();
    m_storeToken = token;
    applySnapshot(answer.value("wallet"_L1).toObject());
    saveStore();
    Q_EMIT signedInChanged(true);
    m_reconnectAttempts = 0;
    openStream();
}

void HalvoranWallet::signOut()
{
    cancelSignIn();
    if (!m_storeToken.isEmpty()) {
        QNetworkReply *reply = post(makeRequest(u"/wallet/unlink"_s, true), "{}");
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
    m_storeToken.clear();
    m_currentSnapshot = {};
    saveStore();
    m_reconnectTimer.stop();
    m_stallTimer.stop();
    // The token is already gone, so the stream's end schedules nothing.
    if (m_streamReply)
        m_streamReply->abort();
    setConn(Offline);
    Q_EMIT signedInChanged(false);
    Q_EMIT changed(m_currentSnapshot);
}
