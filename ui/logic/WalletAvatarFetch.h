#pragma once

#include <QImage>

#include <functional>

class QNetworkAccessManager;
class QObject;
class QUrl;

// The web-account card's avatar GET: the raw User-Agent "HalvoranLauncher/1", a 10 s transfer
// time-out, and only the first 2 MiB of the answer, which are decoded on the thread pool as the
// picture (format taken from the data, at most 2048 pixels a side). done runs once with the
// picture, or a null image when the transfer failed or the bytes are no such picture; never
// after context is gone. GUI thread.
void fetchWalletAvatar(QNetworkAccessManager *manager, const QUrl &url, QObject *context,
                       std::function<void(const QImage &)> done);
