#include "net/BoundedGet.h"

#include "net/HttpFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>

using namespace Qt::StringLiterals;

void boundedGet(QNetworkAccessManager *manager, const QUrl &url, qint64 maxBytes, int timeoutMs,
                QObject *context, BoundedGetCallback done)
{
    QNetworkReply *reply = manager->get(launcherRequest(url, timeoutMs, true));
    // Ends the transfer as soon as the announced length or the bytes so far pass the cap, so
    // no more than one network read beyond it is ever held.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes, tooLarge](qint64 received, qint64 total) {
                         if (*tooLarge || (received <= maxBytes && total <= maxBytes))
                             return;
                         *tooLarge = true;
                         reply->abort();
                     });
    QObject::connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [reply, maxBytes, tooLarge, context = QPointer<QObject>(context),
         done = std::move(done)]() {
            reply->deleteLater();
            if (!context)
                return;
            if (*tooLarge || reply->bytesAvailable() > maxBytes) {
                done(false, {}, u"larger than %1 bytes"_s.arg(maxBytes));
                return;
            }
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() == QNetworkReply::OperationCanceledError) {
                done(false, {}, u"no data for too long"_s);
                return;
            }
            if (reply->error() != QNetworkReply::NoError || status >= 300) {
                done(false, {},
                     status >= 300 ? u"HTTP %1"_s.arg(status) : reply->errorString());
                return;
            }
            done(true, reply->readAll(), QString());
        });
}
