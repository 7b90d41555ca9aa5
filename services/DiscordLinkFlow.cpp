// The link attempt: link start, session join, OAuth start with PKCE, the browser's way back to
// the loopback listener, and the complete call.
#include "services/DiscordLink.h"

#include "core/BuiltinSettings.h"
#include "core/PlayerUuid.h"
#include "net/OutcomeWords.h"
#include "net/WatchedRequest.h"
#include "platform/Platform.h"
#include "services/LauncherInstanceId.h"
#include "services/LoopbackListener.h"
#include "services/PkceChallenge.h"
#include "services/RandomToken.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Heading and text go into the markup unescaped, so pass fixed text only, as the callers here do.
// The styles are inline because the listener serves no further files.
QByteArray callbackPage(const QByteArray &heading, const QByteArray &text)
{
    return "<!doctype html><html><body style='background:#111214;color:#ececf1;font-family:"
           "sans-serif;display:grid;place-items:center;height:100vh;margin:0'><div "
           "style='background:#16171a;border:1px solid #2a2b31;border-radius:12px;padding:24px;"
           "text-align:center'><h2 style='margin:0 0 8px'>"
           + heading + "</h2><p style='color:#a0a1aa;margin:0'>" + text
           + "</p></div></body></html>";
}

const QByteArray htmlType = "text/html; charset=utf-8";

QByteArray compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The user-facing "message" a failed call of the service may carry; empty when none.
QString serviceMessage(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object().value("message"_L1).toString();
}

// The order of the list is the order of preference; the result is empty when all texts are.
QString firstNonEmpty(std::initializer_list<QString> texts)
{
    for (const QString &text : texts) {
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// The browser is sent only to a secure page, or to a local fake while the services are
// redirected to this machine.
bool mayOpenAuthorizeUrl(const QUrl &url)
{
    // A file address or one with a custom scheme never passes, whatever the service sends.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == "https"_L1)
        return true;
    return url.scheme() == "http"_L1 && BuiltinSettings::servicesBase()
           && BuiltinSettings::isLoopbackHostName(url.host());
}

} // namespace

// First link of a chain in which each reply starts the next step: onLinkStarted(),
// joinMojangSession(), startLoopbackAndOAuth(), onOAuthStarted(), then the browser's request in
// onLoopbackRequest() and completeLink(). A step that fails before the browser's return ends the
// chain through failAttempt().
void DiscordLink::startLink(const Account &account)
{
    if (account.uuid.isEmpty() || account.name.isEmpty()) {
        status.error = tr("Sign in with a Microsoft Minecraft account first.");
        emitStatus();
        return;
    }
    if (refuseWithoutKey())
        return;
    const QString dashed = makeCurrent(account);
    // Stays true across all steps of the attempt; failAttempt() and endAttemptWithPendingError()
    // are where a failed one clears it.
    status.busy = true;
    status.error.clear();
    emitStatus();
    const QByteArray body = compactJson({{"uuid"_L1, dashed}, {"username"_L1, account.name}});
    sendSigned(
        u"POST"_s, BuiltinSettings::linkStartPath(), body,
        [this, account, dashed](int httpStatus, const QByteArray &reply, const QString &error) {
            if (dashed == m_currentUuid)
                onLinkStarted(account, httpStatus, reply, error);
        });
}

void DiscordLink::onLinkStarted(const Account &account, int httpStatus, const QByteArray &body,
                                const QString &error)
{
    if (httpStatus != 200 || !error.isEmpty()) {
        // The service's own message comes first, then the text for a missing answer, then the
        // general one. A 403 with a message shows that message, a 500 with an empty body shows
        // "Failed to start Discord link".
        failAttempt(
            firstNonEmpty({serviceMessage(body), error, tr("Failed to start Discord link")}));
        return;
    }
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    const QString challengeId = reply.value("challengeId"_L1).toString();
    const QString serverId = reply.value("serverId"_L1).toString();
    const QString dashed = dashedPlayerUuid(account.uuid);
    // The access token goes to the session server only; the link service is sent just uuid, name
    // and challenge. The session server takes the uuid without dashes, the link service with them.
    joinMojangSession(
        account.accessToken, compactPlayerUuid(account.uuid), serverId,
        [this, dashed, name = account.name, challengeId](bool ok, const QString &joinError) {
            if (dashed != m_currentUuid)
                return;
            if (ok)
                startLoopbackAndOAuth(dashed, name, challengeId);
            else
                failAttempt(joinError);
        });
}

// Tells the session server that the player joins serverId, the value the link service chose, and
// reports through done. The request is not signed with the link key, as it goes to a different
// service.
void DiscordLink::joinMojangSession(const QString &accessToken, const QString &selectedProfile,
                                    const QString &serverId,
                                    std::function<void(bool, QString)> done)
{
    QNetworkRequest request(
        QUrl(BuiltinSettings::address(BuiltinSettings::Role::SessionServer) + u"join"_s));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setTransferTimeout(int(m_timings.requestTimeout.count()));
    const QByteArray body = compactJson({{"accessToken"_L1, accessToken},
                                         {"selectedProfile"_L1, selectedProfile},
                                         {"serverId"_L1, serverId}});
    QNetworkReply *reply = WatchedRequest::post(m_manager, request, body);
    // The session server answers with a status and a few words at most.
    WatchedRequest::capBody(reply, WatchedRequest::smallAnswerCap);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        const RequestOutcome outcome = WatchedRequest::outcome(reply);
        if (outcome.status == 200 || outcome.status == 204)
            done(true, QString());
        else if (outcome.refusedCredentials() || outcome.succeeded())
            done(false, tr("Mojang session check failed. Try refreshing your Microsoft account."));
        else
            // A session server that fails, is busy, slow or out of reach is no fault of the
            // account.
            done(false,
                 OutcomeWords::sentence(outcome, {outcome.host}, OutcomeWords::Detail::WithReason));
    });
}

void DiscordLink::startLoopbackAndOAuth(const QString &uuid, const QString &username,
                                        const QString &challengeId)
{
    // Ends the listener and timer an earlier attempt may have left; otherwise its time-out could
    // end this one.
    stopLoopback();
    auto *listener = new LoopbackListener(m_timings.connectionTimeout, this);
    // Stored before listen() so that failAttempt() also disposes of a listener that could not open
    // its port.
    m_listener = listener;
    if (!listener->listen()) {
        failAttempt(tr("Could not open local callback listener."));
        return;
    }
    // Only the challenge derived from it is sent now. The verifier itself stays here until
    // completeLink(), which lets the service check that both calls come from the same launcher.
    m_pkceVerifier = randomToken(32);
    listener->setHandler(
        [this](const LoopbackRequest &request) { return onLoopbackRequest(request); });
    qInfo("Halvoran DiscordLink: loopback up");

    // The limit starts here, not in startLink(); the two requests before it are bounded by their
    // own request timeout.
    m_linkTimer = new QTimer(this);
    m_linkTimer->setSingleShot(true);
    connect(m_linkTimer, &QTimer::timeout, this, &DiscordLink::onLinkTimeout);
    m_linkTimer->start(m_timings.flowTimeout);

    // The port is known only once the listener is up, which is why listening comes before this
    // request.
    const QByteArray body = compactJson({
        {"uuid"_L1, uuid},
        {"username"_L1, username},
        {"challengeId"_L1, challengeId},
        {"pkceChallenge"_L1, pkceChallenge(m_pkceVerifier)},
        {"loopbackPort"_L1, int(listener->port())},
        {"launcherInstanceId"_L1, launcherInstanceId()},
    });
    // The uuid alone would not tell two attempts of the same account apart. The guarded pointer
    // becomes null when its listener is deleted, and m_listener is null or another listener once
    // this attempt is over.
    const QPointer<LoopbackListener> attempt(listener);
    sendSigned(
        u"POST"_s, BuiltinSettings::oauthStartPath(), body,
        [this, uuid, attempt](int httpStatus, const QByteArray &reply, const QString &error) {
            // A reply after the attempt ended (time-out, account change) starts nothing.
            if (uuid == m_currentUuid && attempt && attempt == m_listener)
                onOAuthStarted(httpStatus, reply, error);
        });
}

void DiscordLink::onOAuthStarted(int httpStatus, const QByteArray &body, const QString &error)
{
    if (httpStatus != 200 || !error.isEmpty()) {
        failAttempt(firstNonEmpty({serviceMessage(body), error, tr("Could not start link")}));
        return;
    }
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    // Until this is set, onLoopbackRequest() accepts no confirmation, because an empty
    // m_oauthState matches nothing there.
    m_oauthState = reply.value("state"_L1).toString();
    m_launcherSessionToken = reply.value("launcherSessionToken"_L1).toString();
    const QUrl authorize(reply.value("authorizeUrl"_L1).toString(), QUrl::StrictMode);
    // Without a page to open the attempt still ends through polling or the time-out.
    if (mayOpenAuthorizeUrl(authorize))
        Platform::openUrl(authorize);
    else if (!authorize.isEmpty())
        qInfo("Halvoran DiscordLink: authorize address refused");
    qInfo("Halvoran DiscordLink: start");
    // Polling runs beside the listener, so a link made in the browser is found even if the browser
    // never gets back to this machine.
    startPolling();
}

// Sorts the requests that reach the loopback port. With m_oauthState "abc", a GET with state=abc
// and confirm=xyz goes on to completeLink(); state=abd with the same confirm gets a 400, and a
// request with neither value a 404. Both refusals leave the attempt waiting, so a stray request
// cannot end it.
LoopbackResponse DiscordLink::onLoopbackRequest(const LoopbackRequest &request)
{
    const QUrlQuery query(request.query);
    const QString state = query.queryItemValue(u"state"_s, QUrl::FullyDecoded);
    const QString confirm = query.queryItemValue(u"confirm"_s, QUrl::FullyDecoded);
    // Site icons and other strays are not the service's way back.
    if (request.method != "GET" || (state.isEmpty() && confirm.isEmpty()))
        return {"404 Not Found", "text/plain", {}};
    // The state ties the browser's return to this attempt; a page that does not know it cannot
    // slip in a confirmation of its own.
    if (confirm.isEmpty() || m_oauthState.isEmpty() || state != m_oauthState) {
        return {"400 Bad Request", htmlType,
                callbackPage("Discord link didn't finish",
                             "Return to Halvoran Launcher and try linking again.")};
    }
    // Also stops the link timer, so the time-out cannot fire while the complete call runs; that
    // call has its own limit. Closing is graceful, so the page returned below still reaches the
    // browser.
    stopLoopback();
    completeLink(state, confirm);
    return {
        "200 OK", htmlType,
        callbackPage("Discord Linked", "You can close this tab and return to Halvoran Launcher.")};
}

void DiscordLink::completeLink(const QString &state, const QString &confirmCode)
{
    stopPolling();
    // Built before the members are cleared, since it needs all three. They serve one complete call
    // only, and clearing m_oauthState makes a repeated callback fail the state check.
    const QByteArray body = compactJson({{"state"_L1, state},
                                         {"confirmCode"_L1, confirmCode},
                                         {"pkceVerifier"_L1, m_pkceVerifier},
                                         {"launcherSessionToken"_L1, m_launcherSessionToken}});
    m_oauthState.clear();
    m_pkceVerifier.clear();
    m_launcherSessionToken.clear();
    const QString uuid = m_currentUuid;
    sendSigned(u"POST"_s, BuiltinSettings::linkCompletePath(), body,
               [this, uuid](int httpStatus, const QByteArray &reply, const QString &error) {
                   if (uuid != m_currentUuid)
                       return;
                   if (httpStatus == 200 && error.isEmpty()) {
                       parseLinkStatus(QJsonDocument::fromJson(reply).object(), status);
                       emitStatus();
                       return;
                   }
                   // The service may have linked anyway; the final check tells.
                   m_pendingError = firstNonEmpty(
                       {serviceMessage(reply), tr("Could not finish linking Discord.")});
                   // As a final check this ends the attempt either way: if the service did link,
                   // the link is shown, otherwise m_pendingError is.
                   pollLinkStatus(true);
               });
}

// Can be called at any step, because stopping a timer or listener that does not exist does
// nothing. The stops come before the signal, so a slot that starts a new attempt at once does not
// have it torn down here.
void DiscordLink::failAttempt(const QString &error)
{
    stopPolling();
    stopLoopback();
    status.busy = false;
    status.error = error;
    emitStatus();
}

// Leaves status alone and emits nothing: it runs inside makeCurrent(), whose callers then set or
// request the status of the new account.
void DiscordLink::abandonAttempt()
{
    stopPolling();
    stopLoopback();
    m_oauthState.clear();
    m_pkceVerifier.clear();
    m_launcherSessionToken.clear();
    m_pendingError.clear();
}

void DiscordLink::startPolling()
{
    // Keeps a second call from leaving two timers that poll side by side.
    stopPolling();
    m_pollTimer = new QTimer(this);
    connect(m_pollTimer, &QTimer::timeout, this, [this] { pollLinkStatus(false); });
    m_pollTimer->start(m_timings.statusPoll);
    // The timer first fires after a full interval, so one poll is sent right away.
    pollLinkStatus(false);
}

void DiscordLink::stopPolling()
{
    if (m_pollTimer) {
        m_pollTimer->stop();
        // Deleted later, not at once, as this may run while the timer is still delivering its
        // signal.
        m_pollTimer->deleteLater();
        m_pollTimer = nullptr;
    }
}

// Ends both the listener and the attempt's timer. It can be reached from inside either one,
// through onLinkTimeout() or onLoopbackRequest(), so neither is deleted on the spot. Setting
// m_listener to null at once is what makes a late OAuth start reply count as stale.
void DiscordLink::stopLoopback()
{
    if (m_linkTimer) {
        m_linkTimer->stop();
        m_linkTimer->deleteLater();
        m_linkTimer = nullptr;
    }
    if (m_listener) {
        // Refuses new connections now; the browser still gets the answer it is being sent.
        m_listener->closeGracefully();
        m_listener = nullptr;
    }
}

// The last status check decides, as the link may have been made just before the limit.
// m_pendingError is emptied first so that a miss reads "Discord linking timed out.", and
// status.busy stays true until that check is answered.
void DiscordLink::onLinkTimeout()
{
    qInfo("Halvoran DiscordLink: timeout");
    m_pendingError.clear();
    stopLoopback();
    stopPolling();
    pollLinkStatus(true);
}
