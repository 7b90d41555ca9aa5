/*
 * Keeps the link status of one current account and sends the signed requests that the link attempt
 * uses as well. The reply handlers for status and unlink remember the uuid they asked for and drop
 * the answer once m_currentUuid differs. Status answers meet in onStatusReply(), which uses
 * status.busy and timedOut to tell apart a plain check, a poll during an attempt and the final
 * check that ends one. The attempt's own steps share status, m_pendingError, the timers and the
 * listener with these methods, so a change of account has to go through makeCurrent().
 */
#include "services/DiscordLink.h"

#include "core/BuiltinSettings.h"
#include "core/PlayerUuid.h"
#include "net/OutcomeWords.h"
#include "net/WatchedRequest.h"
#include "services/LinkSignature.h"
#include "services/LinkSigningKey.h"
#include "services/LoopbackListener.h"
#include "services/RandomToken.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

DiscordLink::DiscordLink(QNetworkAccessManager *manager, QObject *parent, FlowTimings timings)
    : QObject(parent)
    , m_manager(manager)
    , m_timings(timings)
{
}

DiscordLink::~DiscordLink()
{
    stopPolling();
    stopLoopback();
}

bool DiscordLink::isAvailable()
{
    return !linkSigningKey().isEmpty();
}

QString DiscordLink::unavailableText()
{
    return tr("Discord linking is not available in this launcher.");
}

void DiscordLink::emitStatus()
{
    Q_EMIT statusChanged(status);
}

// True means the refusal has already been reported through statusChanged and the caller must
// return without sending anything.
bool DiscordLink::refuseWithoutKey()
{
    if (isAvailable())
        return false;
    qInfo("Halvoran DiscordLink: no signing key");
    status.known = true;
    status.busy = false;
    status.error = unavailableText();
    emitStatus();
    return true;
}

// Calls done once when the request finishes. An HTTP answer, errors included, arrives as status
// and body with an empty error, for example (500, body, ""); a request without a usable answer
// arrives as (0, empty, text for the user). Callers therefore test for status 200 and an empty
// error.
void DiscordLink::sendSigned(const QString &method, const QString &path, const QByteArray &body,
                             SignedDone done)
{
    // The path is joined as text, so variable parts must be percent-encoded beforehand, as
    // requestStatus() does with the uuid.
    const QUrl url(BuiltinSettings::address(BuiltinSettings::Role::DiscordLinkService) + path,
                   QUrl::TolerantMode);
    // Any method other than POST, in whatever case, is sent as a GET.
    const bool post = method.compare("POST"_L1, Qt::CaseInsensitive) == 0;
    const LinkRequestParts parts{
        post ? QByteArray("POST") : QByteArray("GET"),
        url.path(QUrl::FullyDecoded),
        QByteArray::number(QDateTime::currentMSecsSinceEpoch()),
        randomToken(18).toLatin1(),
        QByteArray::number(BuiltinSettings::buildNumber()),
        // Only a POST carries its body, so only a POST may sign one.
        post ? body : QByteArray(),
    };

    QNetworkRequest request(url);
    // The headers repeat the very values handed to linkSignature(); a time or nonce made anew here
    // would not belong to the signature.
    request.setRawHeader("User-Agent", "HalvoranLauncher/" + parts.build);
    request.setRawHeader(BuiltinSettings::buildHeaderName(), parts.build);
    request.setRawHeader(BuiltinSettings::timestampHeaderName(), parts.timestamp);
    request.setRawHeader(BuiltinSettings::nonceHeaderName(), parts.nonce);
    request.setRawHeader(BuiltinSettings::signatureHeaderName(),
                         linkSignature(linkSigningKey(), parts));
    if (!parts.body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    // Without a bound a silent service, or one that trickles, would keep `busy` set for good.
    request.setTransferTimeout(int(m_timings.requestTimeout.count()));

    QNetworkReply *reply = post ? WatchedRequest::post(m_manager, request, parts.body)
                                : WatchedRequest::get(m_manager, request);
    // Its answers are a few KiB.
    WatchedRequest::capBody(reply, WatchedRequest::smallAnswerCap);
    // With this as context, a reply that finishes after the object is gone calls nothing.
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray answer = WatchedRequest::answerBody(reply);
        // An error status is the service's answer; any other failure, a transfer cut off after
        // a success status line included, brought none.
        if (httpStatus >= 400 || reply->error() == QNetworkReply::NoError) {
            done(httpStatus, answer, QString());
            return;
        }
        done(0, QByteArray(), noAnswerText(WatchedRequest::outcome(reply)));
    });
}

QString DiscordLink::noAnswerText(const RequestOutcome &outcome)
{
    return OutcomeWords::sentence(outcome,
                                  {tr("the Discord link service"), tr("The Discord link service")},
                                  OutcomeWords::Detail::WithReason);
}

// An account without uuid or name counts as no account: it yields an empty uuid and so also ends a
// running attempt. The comparison has to come before m_currentUuid is overwritten. For the same
// account a running attempt is left alone.
QString DiscordLink::makeCurrent(const Account &account)
{
    const bool hasAccount = !account.uuid.isEmpty() && !account.name.isEmpty();
    const QString uuid = hasAccount ? dashedPlayerUuid(account.uuid) : QString();
    // Every reply of an attempt for another account would be dropped: end it now.
    if (uuid != m_currentUuid)
        abandonAttempt();
    m_currentUuid = uuid;
    return uuid;
}

void DiscordLink::refreshStatus(const Account &account)
{
    const QString uuid = makeCurrent(account);
    if (uuid.isEmpty()) {
        // Done before the key check, so a window without an account shows an empty record and not
        // the unavailable text.
        status = DiscordLinkStatus();
        emitStatus();
        return;
    }
    if (refuseWithoutKey())
        return;
    requestStatus(uuid, false);
}

// Called by the poll timer with false, and with true after the time-out or a failed complete call.
// Without a current account there is nothing to ask, but a final check must still end a busy
// attempt.
void DiscordLink::pollLinkStatus(bool timedOut)
{
    if (!m_currentUuid.isEmpty())
        requestStatus(m_currentUuid, timedOut);
    else if (timedOut && status.busy)
        endAttemptWithPendingError();
}

void DiscordLink::requestStatus(const QString &uuid, bool timedOut)
{
    const QString path =
        BuiltinSettings::linkStatusPath().arg(QString::fromLatin1(QUrl::toPercentEncoding(uuid)));
    sendSigned(
        u"GET"_s, path, {},
        [this, uuid, timedOut](int httpStatus, const QByteArray &body, const QString &error) {
            if (uuid == m_currentUuid)
                onStatusReply(httpStatus, body, error, timedOut);
        });
}

void DiscordLink::onStatusReply(int httpStatus, const QByteArray &body, const QString &error,
                                bool timedOut)
{
    // Read before parseLinkStatus() writes into the same record, as the branches below depend on
    // the state before this answer.
    const bool busyBefore = status.busy;
    if (httpStatus != 200 || !error.isEmpty()) {
        // While an attempt waits for the browser, a failed poll is no news.
        if (busyBefore && !timedOut)
            return;
        status.known = true;
        if (timedOut) {
            // A final check that fails shows the reason the attempt ended, not the failure of the
            // check itself.
            endAttemptWithPendingError();
            return;
        }
        status.busy = false;
        status.error = error.isEmpty() ? tr("Could not check Discord link") : error;
        m_pendingError.clear();
        emitStatus();
        return;
    }

    parseLinkStatus(QJsonDocument::fromJson(body).object(), status);
    if (status.linked) {
        // The link can show up in a poll before the browser reaches the listener; the attempt is
        // then over, so its timers and listener go.
        stopPolling();
        stopLoopback();
        qInfo("Halvoran DiscordLink: status-linked");
        emitStatus();
    } else if (timedOut) {
        endAttemptWithPendingError();
    } else if (busyBefore) {
        // No signal here: the window keeps showing the waiting state until a poll finds the link
        // or the attempt ends.
        status.busy = true; // the attempt keeps waiting
    } else {
        emitStatus();
    }
}

// After a time-out m_pendingError is empty and the general text is shown; after a failed complete
// call it holds that call's message. It is cleared so that it cannot turn up in a later attempt.
void DiscordLink::endAttemptWithPendingError()
{
    status.busy = false;
    status.error = m_pendingError.isEmpty() ? tr("Discord linking timed out.") : m_pendingError;
    m_pendingError.clear();
    emitStatus();
}

void DiscordLink::unlink(const Account &account)
{
    if (account.uuid.isEmpty() || account.name.isEmpty())
        return;
    // Checked before makeCurrent(), so without a key the current account and its attempt stay
    // untouched.
    if (refuseWithoutKey())
        return;
    // The account acted on is the current one; a reply after a switch belongs to nobody shown.
    const QString uuid = makeCurrent(account);
    status.busy = true;
    emitStatus();
    const QByteArray body =
        QJsonDocument(QJsonObject{{"uuid"_L1, uuid}}).toJson(QJsonDocument::Compact);
    sendSigned(u"POST"_s, BuiltinSettings::unlinkPath(), body,
               [this, uuid](int httpStatus, const QByteArray &answer, const QString &error) {
                   if (uuid != m_currentUuid)
                       return;
                   if (httpStatus == 200 && error.isEmpty()) {
                       parseLinkStatus(QJsonDocument::fromJson(answer).object(), status);
                   } else {
                       // Only busy and error change on failure; the link shown before stays, since
                       // nothing confirmed its removal.
                       status.busy = false;
                       status.error = tr("Failed to unlink Discord.");
                   }
                   emitStatus();
               });
}
