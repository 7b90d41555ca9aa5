#include "net/HttpFetch.h"

#include "core/BuiltinSettings.h"
#include "net/RetryPolicy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int fetchTransferTimeoutMs = 30000;
// From this attempt on the request avoids HTTP/2, whose stream resets are a common cause of
// repeated failures.
constexpr int firstAttemptWithoutHttp2 = 3;

RetryNoticeHook &retryNoticeHook()
{
    static RetryNoticeHook hook;
    return hook;
}

} // namespace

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

void fetchWithRetry(QNetworkAccessManager *manager, const QUrl &url, FetchCallback callback)
{
    fetchAttempt(manager, url, std::move(callback), retryNoticeHook(), 1);
}

void fetchAttempt(QNetworkAccessManager *manager, const QUrl &url, FetchCallback callback,
                  RetryNoticeHook hook, int attempt, const FetchOptions &options)
{
    QNetworkRequest request = options.request
                                  ? options.request(url)
                                  : launcherRequest(url, fetchTransferTimeoutMs, true);
    if (attempt >= firstAttemptWithoutHttp2)
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply *reply = manager->get(request);
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [manager, url, reply, attempt, options, callback = std::move(callback),
         hook = std::move(hook)]() mutable {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QNetworkReply::NetworkError error = reply->error();
            if (status < 400 && error == QNetworkReply::NoError) {
                callback(true, reply->readAll(), QString());
                return;
            }
            const QString errorText =
                status >= 400 ? u"HTTP %1"_s.arg(status) : reply->errorString();
            if (attempt >= retryMaxAttempts || !isRetryableFailure(status, error)) {
                callback(false, options.bodyOnFailure ? reply->readAll() : QByteArray(), errorText);
                return;
            }
            if (status < 400 && isTransientNetworkError(error, errorText))
                clearConnectionCacheIfIdle(manager, reply);
            if (hook) {
                hook(retryNotice(u"retrying\u2026 %1 (attempt %2/%3): %4"_s,
                                 url.fileName(QUrl::FullyDecoded), attempt + 1, errorText));
            }
            QTimer::singleShot(retryDelayMs(attempt), Qt::PreciseTimer, manager,
                               [manager, url, attempt, options, callback = std::move(callback),
                                hook = std::move(hook)]() mutable {
                                   fetchAttempt(manager, url, std::move(callback), std::move(hook),
                                                attempt + 1, options);
                               });
        });
}
