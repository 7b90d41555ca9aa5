// The window's own requests for its pages: a GET with retries and console notices, a JSON POST
// and an image loader that shares one download among everyone waiting for an address.
#include "ui/window/HomeWindow.h"

#include "net/RetryPolicy.h"
#include "services/PictureDecoding.h"
#include "ui/logic/WindowRequests.h"

#include <QNetworkReply>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int imageSide = 128;
constexpr PictureLimits webPictureLimits{.maxBytes = 8 * 1024 * 1024, .maxSide = 2048};

bool isSuccess(const QNetworkReply *reply, int status)
{
    return reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
}

int httpStatus(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

void HomeWindow::httpGet(const QUrl &url, std::function<void(bool, const QByteArray &)> done)
{
    httpGetAttempt(url, std::move(done), 1);
}

void HomeWindow::httpGetAttempt(const QUrl &url,
                                std::function<void(bool, const QByteArray &)> done, int attempt)
{
    QNetworkRequest request = windowRequest(url);
    if (attempt > 2)
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply *reply = network.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, done, attempt] {
        reply->deleteLater();
        const int status = httpStatus(reply);
        const bool ok = isSuccess(reply, status);
        if (ok || attempt >= retryMaxAttempts || !isRetryableFailure(status, reply->error())) {
            done(ok, reply->readAll());
            return;
        }
        // Clearing the cache strands every other request on the manager until its time-out,
        // so it only happens while this one was alone.
        if (status < 400 && isTransientNetworkError(reply->error(), reply->errorString()))
            clearConnectionCacheIfIdle(&network, reply);
        const QString error = status >= 400 ? tr("HTTP %1").arg(status) : reply->errorString();
        appendConsoleLine(u"launcher"_s,
                          retryNotice(tr("retrying… %1 (attempt %2/%3): %4"),
                                      url.fileName(QUrl::FullyDecoded), attempt + 1, error));
        QTimer::singleShot(retryDelayMs(attempt), Qt::PreciseTimer, this,
                           [this, url, done, attempt] { httpGetAttempt(url, done, attempt + 1); });
    });
}

void HomeWindow::httpPostJson(const QUrl &url, const QByteArray &body,
                              std::function<void(bool, const QByteArray &)> done)
{
    QNetworkRequest request = windowRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    QNetworkReply *reply = network.post(request, body);
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        reply->deleteLater();
        done(isSuccess(reply, httpStatus(reply)), reply->readAll());
    });
}

void HomeWindow::loadImage(const QString &url, std::function<void(const QImage &)> done)
{
    if (url.isEmpty())
        return;
    if (const auto cached = imageCache.constFind(url); cached != imageCache.cend()) {
        done(*cached);
        return;
    }
    QList<std::function<void(const QImage &)>> &waiting = imageWaiters[url];
    waiting.append(std::move(done));
    if (waiting.size() > 1)
        return;
    const auto deliver = [this, url](const QImage &image) {
        // A failure is not remembered: the next request tries again, so a passing outage
        // does not blank an avatar for the rest of the session.
        if (!image.isNull())
            imageCache.insert(url, image);
        const QList<std::function<void(const QImage &)>> callbacks = imageWaiters.take(url);
        for (const auto &callback : callbacks)
            callback(image);
    };
    httpGetAttempt(QUrl(url, QUrl::TolerantMode), [this, deliver](bool ok, const QByteArray &body) {
        if (!ok) {
            deliver(QImage());
            return;
        }
        decodePictureInBackground(body, webPictureLimits, this, deliver, {}, imageSide);
    }, 1);
}
