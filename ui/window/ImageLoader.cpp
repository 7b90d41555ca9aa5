#include "ui/window/ImageLoader.h"

#include "net/BoundedGet.h"
#include "net/WebPictureAddress.h"
#include "services/PictureDecoding.h"

#include <QUrl>

#include <utility>

namespace {

constexpr int imageSide = 128;
constexpr qint64 maxPictureBytes = 4 * 1024 * 1024;
constexpr BoundedGetLimits downloadLimits{.maxBytes = maxPictureBytes, .timeoutMs = 20000};
constexpr PictureLimits webPictureLimits{.maxBytes = maxPictureBytes, .maxSide = 2048};

} // namespace

ImageLoader::ImageLoader(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_network(network)
{
}

void ImageLoader::load(const QString &url, std::function<void(const QImage &)> done)
{
    if (url.isEmpty())
        return;
    if (const auto cached = m_cache.constFind(url); cached != m_cache.cend()) {
        done(*cached);
        return;
    }
    const QUrl address(url, QUrl::TolerantMode);
    if (!isFetchableWebPicture(address)) {
        done(QImage());
        return;
    }
    QList<std::function<void(const QImage &)>> &waiting = m_waiters[url];
    waiting.append(std::move(done));
    if (waiting.size() > 1)
        return;
    boundedGet(m_network, address, downloadLimits, this,
               [this, url](bool ok, const QByteArray &body, const QString &) {
        if (!ok) {
            deliver(url, QImage());
            return;
        }
        decodePictureInBackground(
            body, webPictureLimits, this,
            [this, url](const QImage &image) { deliver(url, image); }, {}, imageSide);
    });
}

void ImageLoader::deliver(const QString &url, const QImage &image)
{
    // A failure is not remembered: the next request tries again, so a passing outage does not
    // blank an avatar for the rest of the session.
    if (!image.isNull())
        m_cache.insert(url, image);
    const QList<std::function<void(const QImage &)>> callbacks = m_waiters.take(url);
    for (const auto &callback : callbacks)
        callback(image);
}
