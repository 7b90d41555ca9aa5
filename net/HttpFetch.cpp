#include "net/HttpFetch.h"

#include "core/BuiltinSettings.h"
#include "net/HostDelivery.h"
#include "net/RetryPolicy.h"
#include "net/RetrySchedule.h"
#include "net/WatchedRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// From this attempt on the request avoids HTTP/2, whose stream resets are a common cause of
// repeated failures.
constexpr int firstAttemptWithoutHttp2 = 3;

RetryNoticeHook &retryNoticeHook()
{
    static RetryNoticeHook hook;
    return hook;
}

FetchTimings &fetchTimings()
{
    static FetchTimings timings;
    return timings;
}

// One fetch across its attempts.
struct Fetch {
    QNetworkAccessManager *manager = nullptr;
    QUrl url;
    FetchCallback callback;
    RetryNoticeHook hook;
    QNetworkRequest::RedirectPolicy redirects = QNetworkRequest::NoLessSafeRedirectPolicy;
    FetchOptions options;
    FetchTimings timings;
    RetrySchedule schedule;
    // Whether the host still delivers: an attempt that keeps the floor's pace runs as long as
    // its answer takes, and the give-up time counts from the host's last delivery.
    HostDelivery delivery;
};

std::shared_ptr<Fetch> newFetch(QNetworkAccessManager *manager, const QUrl &url,
                                FetchCallback callback, RetryNoticeHook hook)
{
    auto fetch = std::make_shared<Fetch>();
    fetch->manager = manager;
    fetch->url = url;
    fetch->callback = std::move(callback);
    fetch->hook = std::move(hook);
    fetch->timings = fetchTimings();
    return fetch;
}

// Its attempts, with the fetch's own count and limits.
void startSchedule(Fetch &fetch, int firstAttempt = 1)
{
    fetch.schedule = RetrySchedule(
        fetch.url.fileName(QUrl::FullyDecoded),
        {.attempts = fetch.options.attempts, .attemptMs = fetch.timings.transferTimeoutMs},
        fetch.hook, {.manager = fetch.manager});
    fetch.schedule.start(firstAttempt);
    fetch.delivery.start(fetch.timings.giveUpAfterMs, fetch.timings.silenceNoticeMs);
}

// After a failed attempt: the wait before the next one, or nullopt when the fetch ends. A host
// that went the give-up time without delivering is down, and the fetch ends with its failure;
// one that delivered gets the attempts that can fail before it would count as down, and one
// that delivered until the failure is not about to be down.
std::optional<int> retryAfter(Fetch &fetch, const RequestOutcome &failed,
                              const QNetworkReply *reply, const HostDelivery::Flow &flow)
{
    if (failed.retryable() && fetch.delivery.isDown(fetch.url.host())) {
        fetch.schedule.giveUp(failed.reason);
        return std::nullopt;
    }
    fetch.schedule.hostFailed(fetch.delivery, flow);
    return fetch.schedule.retryAfter(failed, reply);
}

// Tells the hook once per quiet spell which host the attempt waits for.
void watchSilence(const std::shared_ptr<Fetch> &fetch, QNetworkReply *reply)
{
    auto *silence = new QTimer(reply);
    silence->setSingleShot(true);
    silence->setInterval(fetch->timings.silenceNoticeMs);
    QObject::connect(silence, &QTimer::timeout, reply,
                     [fetch] { fetch->schedule.noteWaiting(fetch->url.host()); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, silence, qOverload<>(&QTimer::start));
    silence->start();
}

// Ends an attempt that has received nothing of its answer once its host has gone the give-up
// time without delivering: redirects, each inside the silence limit, would otherwise hold it for
// as many hops as the network layer follows. A body once begun is bounded by the rate floor, the
// silence limit and its size limit. Sets ended when it did.
void endWhenHostIsDown(const std::shared_ptr<Fetch> &fetch, QNetworkReply *reply,
                       const std::shared_ptr<const HostDelivery::Flow> &flow,
                       const std::shared_ptr<bool> &ended)
{
    auto *check = new QTimer(reply);
    check->setSingleShot(true);
    QObject::connect(check, &QTimer::timeout, reply, [fetch, reply, flow, ended, check] {
        if (!reply->isRunning() || flow->lastDataAt >= 0)
            return;
        if (const qint64 untilDown = fetch->delivery.msUntilDown(fetch->url.host());
            untilDown > 0) {
            check->start(int(untilDown));
            return;
        }
        *ended = true;
        reply->abort();
    });
    // An attempt started when the host was nearly down gets the silence limit, as any attempt.
    check->start(int(std::max<qint64>(fetch->delivery.msUntilDown(fetch->url.host()),
                                      fetch->timings.transferTimeoutMs)));
}

// How reply ended: one this fetch ended for its host being down didn't answer in time.
RequestOutcome attemptOutcome(const QNetworkReply *reply, bool endedAsDown)
{
    RequestOutcome outcome = WatchedRequest::outcome(reply);
    if (endedAsDown && outcome.kind == RequestOutcome::Kind::CutOff) {
        outcome.kind = RequestOutcome::Kind::NoAnswerInTime;
        outcome.reason = u"timed out"_s;
    }
    return outcome;
}

void attempt(const std::shared_ptr<Fetch> &fetch)
{
    const int attemptNumber = fetch->schedule.attempt();
    QNetworkRequest request;
    if (fetch->options.request) {
        request = fetch->options.request(fetch->url);
        if (attemptNumber >= firstAttemptWithoutHttp2)
            request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    } else {
        request = launcherRequest(fetch->url, fetch->timings.transferTimeoutMs,
                                  attemptNumber < firstAttemptWithoutHttp2);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, fetch->redirects);
    }
    QNetworkReply *reply = WatchedRequest::get(fetch->manager, request);
    WatchedRequest::capBody(reply, fetch->options.maxBytes);
    watchSilence(fetch, reply);
    auto flow = std::make_shared<HostDelivery::Flow>(fetch->delivery.begin(fetch->url.host()));
    // (The network layer also reports progress of nothing, at the start and at the end.)
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [fetch, flow](qint64 received) {
                         if (received > 0)
                             fetch->delivery.noteData(*flow, received);
                     });
    auto endedAsDown = std::make_shared<bool>(false);
    endWhenHostIsDown(fetch, reply, flow, endedAsDown);
    QObject::connect(reply, &QNetworkReply::finished, reply, [fetch, reply, flow, endedAsDown] {
        reply->deleteLater();
        const RequestOutcome outcome = attemptOutcome(reply, *endedAsDown);
        if (outcome.succeeded()) {
            fetch->schedule.succeeded();
            fetch->callback(outcome, reply->readAll());
            return;
        }
        const std::optional<int> wait = retryAfter(*fetch, outcome, reply, *flow);
        if (!wait) {
            fetch->callback(outcome, fetch->options.bodyOnFailure
                                         ? WatchedRequest::answerBody(reply)
                                         : QByteArray());
            return;
        }
        if (fetch->options.retrying)
            fetch->options.retrying(outcome);
        QTimer::singleShot(*wait, Qt::PreciseTimer, fetch->manager, [fetch] { attempt(fetch); });
    });
}

} // namespace

// A fetch that got no answer, too little of one, or a broken one names the host it waited for:
// "timed out" alone leaves the player guessing which server is down. (An answer in HTTP, or a
// local file that is missing, is told as it is.)
QString fetchFailureText(const RequestOutcome &failed)
{
    // An answer too large is no answer either: it names the host.
    if (failed.kind == RequestOutcome::Kind::TooLarge)
        return failed.hostText();
    if (failed.answered() || !failed.retryable())
        return failed.reason;
    return failed.hostText();
}

QString userAgent()
{
    return u"HalvoranLauncher/%1 (+"_s.arg(BuiltinSettings::buildNumber())
           + BuiltinSettings::makerWebSite() + u')';
}

QNetworkRequest launcherRequest(const QUrl &url, int transferTimeoutMs, bool allowHttp2)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    if (!allowHttp2)
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return request;
}

void setRetryNoticeHook(RetryNoticeHook hook)
{
    RetryNoticeHook &current = retryNoticeHook();
    current = nullptr;
    current = std::move(hook);
}

RetryNoticeHook currentRetryNoticeHook()
{
    return retryNoticeHook();
}

void setFetchTimings(const FetchTimings &timings)
{
    fetchTimings() = timings;
}

void fetchWithRetry(QNetworkAccessManager *manager, const QUrl &url, FetchCallback callback,
                    QNetworkRequest::RedirectPolicy redirects)
{
    const std::shared_ptr<Fetch> fetch =
        newFetch(manager, url, std::move(callback), retryNoticeHook());
    fetch->redirects = redirects;
    startSchedule(*fetch);
    attempt(fetch);
}

void fetchAttempt(QNetworkAccessManager *manager, const QUrl &url, FetchCallback callback,
                  RetryNoticeHook hook, int attemptNumber, const FetchOptions &options)
{
    const std::shared_ptr<Fetch> fetch =
        newFetch(manager, url, std::move(callback), std::move(hook));
    fetch->options = options;
    startSchedule(*fetch, attemptNumber);
    attempt(fetch);
}
