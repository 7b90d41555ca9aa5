/*
 * Runs the browser part of a Microsoft sign-in as an authorization-code flow with PKCE, and
 * carries the JSON requests of the token chain. signIn starts a loopback listener, builds the
 * redirect address from its port and opens the authorize page. The redirect comes back through
 * onLoopbackRequest, which checks it and passes the code to exchangeCode. The time-out and the
 * handler share one SignInAttempt, whose done flag lets only the first outcome count.
 * m_pendingServer marks the browser wait and is cleared as soon as that wait is decided, before
 * the listener itself is gone. postForm and postJson both end in onJsonReply, which turns a reply
 * into one callback.
 */
#include "services/MicrosoftAuth.h"

#include "core/BuiltinSettings.h"
#include "net/HttpFetch.h"
#include "net/OutcomeWords.h"
#include "net/WatchedRequest.h"
#include "platform/Platform.h"
#include "services/LoopbackListener.h"
#include "services/PkceChallenge.h"
#include "services/RandomToken.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Styles are inline because the listener answers 404 to a request for any other path.
const QByteArray successPage =
    "<html><body style='font-family:system-ui;background:#111214;color:#ececf1;display:flex;"
    "align-items:center;justify-content:center;height:100vh;margin:0'><div "
    "style='text-align:center'><h2 style='color:#9d92f2'>Signed in to Halvoran</h2><p>You can "
    "close this window and return to the launcher.</p></div></body></html>";
const QByteArray failurePage =
    "<html><body style='font-family:system-ui;background:#111214;color:#ececf1;display:flex;"
    "align-items:center;justify-content:center;height:100vh;margin:0'><div "
    "style='text-align:center'><h2 style='color:#e87a7a'>Sign-in didn't finish</h2><p>Return to "
    "the launcher and try again.</p></div></body></html>";

LoopbackResponse page(const QByteArray &status, const QByteArray &body)
{
    return {status, "text/html", body};
}

// The form as the identity platform reads it: every value percent-encoded on its own, so a "+"
// in a code or token stays a "+" instead of turning into a space.
QByteArray formBody(const QUrlQuery &form)
{
    QByteArray body;
    // Values are decoded fully first so that nothing is encoded twice: "a+b" becomes "a%2Bb" and
    // "a b" becomes "a%20b".
    for (const auto &[name, value] : form.queryItems(QUrl::FullyDecoded)) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

} // namespace

// What one signIn call shares between its time-out, its listener's requests and its finish.
struct MicrosoftAuth::SignInAttempt {
    // Set by the first of a code, an error or the time-out; later ones find it set and change
    // nothing.
    bool done = false;
    bool succeeded = false; // the first outcome, whose page later requests get as well
    QPointer<LoopbackListener> server;
    // Random for each attempt; a redirect that does not bring it back is refused.
    QString expectedState;
    QString redirectUri;
    // Stays in the launcher until the exchange: the browser's address carries only the challenge
    // derived from it.
    QString codeVerifier;
    SignInCallback callback;
};

MicrosoftAuth::MicrosoftAuth(QNetworkAccessManager *manager, QObject *parent, FlowTimings timings)
    : QObject(parent)
    , m_manager(manager)
    , m_timings(timings)
{
}

MicrosoftAuth::~MicrosoftAuth() = default;

bool MicrosoftAuth::isSignInWaiting() const
{
    return !m_pendingServer.isNull();
}

void MicrosoftAuth::signIn(SignInCallback done)
{
    if (BuiltinSettings::msaClientId().isEmpty()) {
        done(false, Account(), false,
             tr("Microsoft sign-in is not configured (HALVORAN_MSA_CLIENT_ID empty). Confirm the "
                "Azure app id."));
        return;
    }
    // The pointer also turns null by itself when the listener is deleted, so a vanished listener
    // cannot block later sign-ins.
    if (m_pendingServer) {
        done(false, Account(), false, tr("Sign-in already in progress."));
        return;
    }
    auto *listener = new LoopbackListener(m_timings.connectionTimeout, this);
    if (!listener->listen()) {
        listener->deleteLater();
        done(false, Account(), false, tr("Can't open local callback port."));
        return;
    }
    m_pendingServer = listener;

    auto attempt = std::make_shared<SignInAttempt>();
    attempt->server = listener;
    attempt->redirectUri = u"http://localhost:%1/"_s.arg(listener->port());
    attempt->expectedState = QUuid::createUuid().toString(QUuid::WithoutBraces);
    attempt->codeVerifier = randomToken(32);
    attempt->callback = done;

    // The listener is the context, so the time-out lapses with it. When finishSignIn returns
    // false, an earlier outcome has already scheduled the closing.
    QTimer::singleShot(m_timings.flowTimeout, listener, [this, attempt, listener] {
        if (finishSignIn(attempt, false, tr("Sign-in timed out. Try again.")))
            QTimer::singleShot(0, listener, [this, listener] { closeListener(listener); });
    });
    // The handler keeps the attempt alive, while the attempt holds the listener only by a
    // QPointer, so the two do not keep each other in memory.
    listener->setHandler([this, attempt](const LoopbackRequest &request) {
        return onLoopbackRequest(attempt, request);
    });

    QUrl authorize(BuiltinSettings::address(BuiltinSettings::Role::MsaAuthority) + u"/authorize"_s);
    QUrlQuery query;
    query.addQueryItem(u"client_id"_s, BuiltinSettings::msaClientId());
    query.addQueryItem(u"response_type"_s, u"code"_s);
    query.addQueryItem(u"redirect_uri"_s, attempt->redirectUri);
    query.addQueryItem(u"scope"_s, BuiltinSettings::msaScope());
    query.addQueryItem(u"state"_s, attempt->expectedState);
    query.addQueryItem(u"prompt"_s, u"select_account"_s);
    query.addQueryItem(u"code_challenge"_s, pkceChallenge(attempt->codeVerifier));
    query.addQueryItem(u"code_challenge_method"_s, u"S256"_s);
    // formBody has already encoded the values; StrictMode takes the text as it stands instead of
    // repairing it.
    authorize.setQuery(QString::fromLatin1(formBody(query)), QUrl::StrictMode);

    if (!Platform::openUrl(authorize)) {
        // Cleared by hand because close() only deletes later, and until then another signIn would
        // be told that one is in progress.
        m_pendingServer = nullptr;
        listener->close();
        done(false, Account(), false, tr("Couldn't open the browser for Microsoft sign-in."));
    }
}

LoopbackResponse MicrosoftAuth::onLoopbackRequest(const std::shared_ptr<SignInAttempt> &attempt,
                                                  const LoopbackRequest &request)
{
    const QUrlQuery query(request.query);
    const QString code = query.queryItemValue(u"code"_s, QUrl::FullyDecoded);
    const QString state = query.queryItemValue(u"state"_s, QUrl::FullyDecoded);
    const QString error = query.queryItemValue(u"error"_s, QUrl::FullyDecoded);
    const QString description =
        QUrl::fromPercentEncoding(query.queryItemValue(u"error_description"_s).toUtf8());

    // Browsers also ask for things such as a favicon; those requests get a 404 and leave the
    // attempt untouched.
    if (request.method != "GET" || request.path != "/" || (code.isEmpty() && error.isEmpty()))
        return {"404 Not Found", "text/plain", {}};
    // Checked before the attempt is touched, so a foreign redirect neither ends the wait nor
    // learns its outcome; the genuine one can still arrive.
    if (state != attempt->expectedState)
        return page("400 Bad Request", failurePage);
    // Reloading the page repeats the request: it gets the first outcome's page again, and the code
    // is not exchanged twice.
    if (attempt->done)
        return page("200 OK", attempt->succeeded ? successPage : failurePage);

    LoopbackListener *listener = attempt->server;
    if (!code.isEmpty()) {
        // Set here rather than through finishSignIn, since the callback is left to exchangeCode.
        // Success means only that a code arrived; the token chain can still fail after the page
        // has said otherwise.
        attempt->done = true;
        attempt->succeeded = true;
        // Frees the browser wait at once, so another sign-in can start while this chain is still
        // running.
        if (m_pendingServer == listener)
            m_pendingServer = nullptr;
        // The listener stays up for a while so that the page can be delivered and a reload still
        // finds an answer.
        QTimer::singleShot(m_timings.closeAfterSuccess, listener,
                           [this, listener] { closeListener(listener); });
        exchangeCode(code, attempt->redirectUri, attempt->codeVerifier, attempt->callback);
        return page("200 OK", successPage);
    }
    finishSignIn(attempt, false,
                 description.isEmpty() ? tr("Sign-in was cancelled.") : description);
    QTimer::singleShot(m_timings.closeAfterFailure, listener,
                       [this, listener] { closeListener(listener); });
    return page("200 OK", failurePage);
}

bool MicrosoftAuth::finishSignIn(const std::shared_ptr<SignInAttempt> &attempt, bool success,
                                 const QString &message)
{
    // The return value tells the caller whether its outcome was the one that counted.
    if (attempt->done)
        return false;
    attempt->done = true;
    attempt->succeeded = success;
    if (m_pendingServer == attempt->server)
        m_pendingServer = nullptr;
    if (!success) {
        // Called from the listener's own signals: the caller may destroy this object, which
        // must not happen inside them.
        QTimer::singleShot(0, this, [callback = attempt->callback, message] {
            callback(false, Account(), false, message);
        });
    }
    return true;
}

void MicrosoftAuth::closeListener(LoopbackListener *listener)
{
    // A delayed close may come after a newer sign-in has set its own listener here; the comparison
    // keeps that one registered.
    if (m_pendingServer == listener)
        m_pendingServer = nullptr;
    listener->close();
}

QNetworkRequest MicrosoftAuth::chainRequest(const QUrl &url) const
{
    return launcherRequest(url, static_cast<int>(m_timings.requestTimeout.count()), true);
}

void MicrosoftAuth::postForm(const QUrl &url, const QUrlQuery &form, ReplyCallback done)
{
    QNetworkRequest request = chainRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
    // The true lets a failed form request report the server's own "error_description"; postJson
    // passes false and reports the general error text.
    onJsonReply(WatchedRequest::post(m_manager, request, formBody(form)), true, std::move(done));
}

void MicrosoftAuth::postJson(const QUrl &url, const QByteArray &body, const QStringList &headers,
                             ReplyCallback done)
{
    QNetworkRequest request = chainRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    // The list alternates names and values; a last name without a value is left out, so five
    // entries set two headers.
    for (qsizetype i = 0; i + 1 < headers.size(); i += 2)
        request.setRawHeader(headers[i].toUtf8(), headers[i + 1].toUtf8());
    onJsonReply(WatchedRequest::post(m_manager, request, body), false, std::move(done));
}

void MicrosoftAuth::onJsonReply(QNetworkReply *reply, bool descriptionAsError, ReplyCallback done)
{
    // The chain's answers (codes, tokens) are a few KiB.
    WatchedRequest::capBody(reply, WatchedRequest::smallAnswerCap);
    connect(reply, &QNetworkReply::finished, this,
            [reply, descriptionAsError, done = std::move(done)] {
                reply->deleteLater();
                // Parsed before the error check, because a failed request hands its JSON object to
                // the callback as well.
                const QJsonObject object =
                    QJsonDocument::fromJson(WatchedRequest::answerBody(reply)).object();
                if (reply->error() == QNetworkReply::NoError) {
                    done(true, object, QString());
                    return;
                }
                const QJsonValue description = object.value("error_description"_L1);
                // isString() keeps a missing or non-text description from becoming an empty
                // message.
                done(false, object,
                     descriptionAsError && description.isString() ? description.toString()
                                                                  : replyErrorText(reply));
            });
}

QString MicrosoftAuth::replyErrorText(const QNetworkReply *reply)
{
    const RequestOutcome outcome = WatchedRequest::outcome(reply);
    // An answer is told by the network layer's words for it; a host that gave none is named.
    if (outcome.answered())
        return reply->errorString();
    return OutcomeWords::sentence(outcome, {outcome.host}, OutcomeWords::Detail::WithReason);
}
