/*
 * Reads a reply in slices into a shared Transfer until it ends or the byte limit is reached, then
 * decodes what arrived. Both paths end in the finished signal, which reads the rest and reports
 * once.
 */
#include "ui/logic/CappedImageDownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Transfer {
    QByteArray body;
    bool capped = false;
    bool reported = false;
};

} // namespace

void downloadCappedImage(QNetworkAccessManager &manager, const QUrl &url, QObject *context,
                         std::function<void(const QImage &)> done, const CappedImageLimits &limits)
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", "HalvoranLauncher/1");
    request.setTransferTimeout(int(limits.transferTimeout.count()));
    QNetworkReply *reply = manager.get(request);
    // Keeps the toolkit from buffering more than a slice ahead of what we read.
    reply->setReadBufferSize(64 * 1024);
    auto transfer = std::make_shared<Transfer>();
    // The reply can outlive context, so finish checks this guard before it calls done.
    const QPointer<QObject> guard(context);

    auto finish = [reply, transfer, guard, done] {
        if (transfer->reported)
            return;
        transfer->reported = true;
        reply->deleteLater();
        if (!guard)
            return;
        // Stopping at the limit leaves the reply with a cancelled error, so capped has to count as
        // usable as well.
        const bool usable = transfer->capped || reply->error() == QNetworkReply::NoError;
        done(usable ? QImage::fromData(transfer->body) : QImage());
    };
    auto readSome = [reply, transfer, maxBytes = limits.maxBytes] {
        if (transfer->capped)
            return;
        // With a limit of 2097152 and 2090000 bytes held, at most 7152 more are read.
        transfer->body += reply->read(maxBytes - transfer->body.size());
        if (transfer->body.size() >= maxBytes) {
            // Set before abort(), which can emit finished at once and so run readSome and finish
            // inside this call.
            transfer->capped = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, readSome);
    QObject::connect(reply, &QNetworkReply::finished, reply, [readSome, finish] {
        readSome();
        finish();
    });
}
