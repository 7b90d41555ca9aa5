#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkRequest;

// The launcher's GET for small documents (version files, metadata, runtime indexes, skins,
// the update feed): retried under the shared retry rule (RetryPolicy.h), the whole body
// handed over at once. Everything runs on the thread that owns the manager, normally the GUI
// thread; nothing is locked.

// Called exactly once per fetch, later from the event loop: (true, body, "") or
// (false, "", error text). Dropped without a call only when the manager is destroyed while a
// retry waits.
using FetchCallback = std::function<void(bool ok, const QByteArray &body, const QString &error)>;
using RetryNoticeHook = std::function<void(const QString &notice)>;

// "HalvoranLauncher/<build> (+<maker's web site>)", sent with every request of the launcher.
QString userAgent();

// A GET request as the launcher sends it: the User-Agent, redirects followed unless they lead
// from https to http, aborted after transferTimeoutMs without data moving.
QNetworkRequest launcherRequest(const QUrl &url, int transferTimeoutMs, bool allowHttp2);

// Replaces the process-wide hook that receives retry notices; an empty function removes it.
// Fetches already started keep the hook they were started with.
void setRetryNoticeHook(RetryNoticeHook hook);

// Where a caller's fetch differs from fetchWithRetry's.
struct FetchOptions {
    // Builds each attempt's request in place of launcherRequest with the 30 s time-out; from the
    // third attempt on, HTTP/2 is switched off on it either way.
    std::function<QNetworkRequest(const QUrl &url)> request;
    // A refused answer hands its body (an error page) to the callback instead of an empty one.
    bool bodyOnFailure = false;
};

// GETs url with up to five attempts and reports once through callback; never calls back
// inside the call.
void fetchWithRetry(QNetworkAccessManager *manager, const QUrl &url, FetchCallback callback);

// One attempt of fetchWithRetry; it schedules the next one itself when the rule allows. Start
// with attempt 1.
void fetchAttempt(QNetworkAccessManager *manager, const QUrl &url, FetchCallback callback,
                  RetryNoticeHook hook, int attempt, const FetchOptions &options = {});
