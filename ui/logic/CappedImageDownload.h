#pragma once

#include <QImage>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QObject;

struct CappedImageLimits {
    qint64 maxBytes = 2 * 1024 * 1024;
    std::chrono::milliseconds transferTimeout{10000};
};

// GETs a small picture (an avatar) with the launcher's User-Agent and a transfer time-out. At
// most maxBytes of the body are read: once they are in, the transfer is stopped and those bytes
// are decoded, so an oversized answer is never held whole. done runs once with the picture, or
// a null image when the transfer failed or the bytes are no picture; never after context is gone.
// GUI thread.
void downloadCappedImage(QNetworkAccessManager &manager, const QUrl &url, QObject *context,
                         std::function<void(const QImage &)> done,
                         const CappedImageLimits &limits = {});
