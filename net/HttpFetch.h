#pragma once

#include "net/RequestOutcome.h"
#include "net/RetryPolicy.h"
#include "net/RetrySchedule.h"
#include "net/WatchedRequest.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

// The launcher's GET for small documents (version files, metadata, runtime indexes, skins,
// the update feed): retried under the shared retry rule (RetryPolicy.h), the whole body
// handed over at once. Everything runs on the thread that owns the manager, normally the GUI
// thread; nothing is locked.

// Called exactly once per fetch, later from the event loop, with how its last attempt ended and
// the body: the whole of it when the outcome succeeded, else empty (or the error page, with
// FetchOptions::bodyOnFailure). Dropped without a call only when the manager is destroyed while
// a retry waits.
using FetchCallback = std::function<void(const RequestOutcome &outcome, const QByteArray &body)>;
using RetryNoticeHook = RetrySchedule::Notices;

// A failed fetch as a short text for a caller that passes it on after its own words
// ("Fabric profile: <text>"): "HTTP <status>" for an answer that refused or was busy; any other
// failure names the host and what it did (RequestOutcome::hostText).
QString fetchFailureText(const RequestOutcome &failed);

// "HalvoranLauncher/<build> (+<maker's web site>)", sent with every request of the launcher.
QString userAgent();

// A GET request as the launcher sends it: the User-Agent, redirects followed unless they lead
// from https to http, aborted after transferTimeoutMs without data moving.
QNetworkRequest launcherRequest(const QUrl &url, int transferTimeoutMs, bool allowHttp2);

// Replaces the process-wide hook that receives the console's lines of the fetches
// (RetrySchedule): retry notices, the "waiting for <host>" notice of an attempt that receives
// nothing for a while, and after either how the fetch ended; an empty function removes it.
// Fetches already started keep the hook they were started with.
void setRetryNoticeHook(RetryNoticeHook hook);
// The process-wide hook as it stands, for a road that retries on its own (a content file) and
// tells its notices where the fetches tell theirs; empty when none is set.
RetryNoticeHook currentRetryNoticeHook();

// The time limits of fetchWithRetry. Players get the defaults; tests shorten them.
struct FetchTimings {
    int transferTimeoutMs = 30000; // an attempt without data moving this long "timed out"
    int silenceNoticeMs = 5000;    // quiet after which the hook hears which host is waited for
    // A host that fails again after this long without delivering (data that kept the rate
    // floor's pace for a while) ends the fetch, and no attempt is planned that would fail after
    // it. An attempt that keeps delivering runs on, bounded by the body's limit.
    int giveUpAfterMs = 120000;
};

// Replaces the process-wide limits; fetches already started keep theirs.
void setFetchTimings(const FetchTimings &timings);

// GETs url with up to five attempts while its host keeps delivering, given up on once the host
// went two minutes without delivering, and reports once through callback; a body may hold at
// most WatchedRequest::documentCap; never calls back inside the call.
// redirects replaces the launcher's rule for redirects, for a document that must come from its own
// host (SameOriginRedirectPolicy).
void fetchWithRetry(
    QNetworkAccessManager *manager, const QUrl &url, FetchCallback callback,
    QNetworkRequest::RedirectPolicy redirects = QNetworkRequest::NoLessSafeRedirectPolicy);

// Where a caller's fetch differs from fetchWithRetry's.
struct FetchOptions {
    // Builds each attempt's request in place of launcherRequest with the 30 s time-out; from the
    // third attempt on, HTTP/2 is switched off on it either way.
    std::function<QNetworkRequest(const QUrl &url)> request;
    // A refused answer hands its body (an error page) to the callback instead of an empty one.
    bool bodyOnFailure = false;
    // Attempts in all, the first one included: a player waiting on the answer is told sooner.
    int attempts = retryMaxAttempts;
    // The most the body may hold (WatchedRequest::capBody); an answer past it fails for good.
    qint64 maxBytes = WatchedRequest::documentCap;
    // Told each time a failed attempt will be followed by another, before the wait, how that
    // attempt ended.
    std::function<void(const RequestOutcome &failed)> retrying = {};
};

// One attempt of fetchWithRetry; it schedules the next one itself when the rule allows. Start
// with attempt 1.
void fetchAttempt(QNetworkAccessManager *manager, const QUrl &url, FetchCallback callback,
                  RetryNoticeHook hook, int attempt, const FetchOptions &options = {});
