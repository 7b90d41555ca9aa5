// The window's own requests for its pages: a GET with retries and console notices, a JSON POST
// and the image loader's forward.
#include "ui/window/HomeWindow.h"

#include "net/HttpFetch.h"
#include "net/WatchedRequest.h"
#include "ui/logic/WindowRequests.h"
#include "ui/window/ImageLoader.h"

#include <QNetworkReply>

#include <utility>

using namespace Qt::StringLiterals;

// Sends the window's requests, both kinds built on windowRequest, and reports back through a
// callback with a success flag and the body. httpGet goes through fetchAttempt, whose notices land
// in the console, and drops the error text its callers have no place for. httpPostJson sends once,
// with no retry.
void HomeWindow::httpGet(const QUrl &url, std::function<void(bool, const QByteArray &)> done)
{
    fetchAttempt(
        &m_network, url,
        [done = std::move(done)](bool ok, const QByteArray &body, const QString &) {
            done(ok, body);
        },
        [this](const QString &notice) { m_console.append(u"launcher"_s, notice); }, 1,
        {.request = windowRequest, .bodyOnFailure = true});
}

void HomeWindow::httpPostJson(const QUrl &url, const QByteArray &body,
                              std::function<void(bool, const QByteArray &)> done)
{
    QNetworkRequest request = windowRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    QNetworkReply *reply = WatchedRequest::post(&m_network, request, body);
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        // Deletion waits for the event loop, so the reply can still be read below.
        reply->deleteLater();
        const RequestOutcome outcome = WatchedRequest::outcome(reply);
        // A 204 counts as success; a 404 gives false, yet its body is still handed over.
        done(outcome.succeeded() && outcome.status >= 200 && outcome.status <= 299,
             reply->readAll());
    });
}

void HomeWindow::loadImage(const QString &url, std::function<void(const QImage &)> done)
{
    m_images->load(url, std::move(done));
}
