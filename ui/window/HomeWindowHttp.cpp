// The window's own requests for its pages: a GET with retries and console notices, a JSON POST
// and an image loader that shares one download among everyone waiting for an address.
#include "ui/window/HomeWindow.h"

#include "net/HttpFetch.h"
#include "services/PictureDecoding.h"
#include "ui/logic/WindowRequests.h"

#include <QNetworkReply>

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
    fetchAttempt(
        &network, url,
        [done = std::move(done)](bool ok, const QByteArray &body, const QString &) {
            done(ok, body);
        },
        [this](const QString &notice) { appendConsoleLine(u"launcher"_s, notice); }, 1,
        {.request = windowRequest, .bodyOnFailure = true});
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
    httpGet(QUrl(url, QUrl::TolerantMode), [this, deliver](bool ok, const QByteArray &body) {
        if (!ok) {
            deliver(QImage());
            return;
        }
        decodePictureInBackground(body, webPictureLimits, this, deliver, {}, imageSide);
    });
}
