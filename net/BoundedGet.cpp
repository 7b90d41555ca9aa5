#include "net/BoundedGet.h"

#include "net/HttpFetch.h"
#include "net/WatchedRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// How far the toolkit may read ahead of us; the body is taken in slices of at most this.
constexpr qint64 readAheadBytes = 64 * 1024;

struct Transfer {
    QByteArray body;
    bool pastTheCap = false;
};

void report(const QNetworkReply &reply, const Transfer &transfer, const BoundedGetLimits &limits,
            const BoundedGetCallback &done)
{
    if (transfer.pastTheCap && limits.pastTheCap == PastTheCap::Fail) {
        done(false, {}, RequestOutcome::tooLarge(reply.url().host(), limits.maxBytes).hostText());
        return;
    }
    const RequestOutcome outcome = WatchedRequest::outcome(&reply);
    // (A redirect that wasn't followed is no picture either.)
    if (outcome.status >= 300 && outcome.status < 400) {
        done(false, {}, u"HTTP %1"_s.arg(outcome.status));
        return;
    }
    if (outcome.status >= 400) {
        done(false, {}, outcome.hostText());
        return;
    }
    // Cut off by us at the cap: what came in is the answer.
    if (transfer.pastTheCap) {
        done(true, transfer.body, QString());
        return;
    }
    if (!outcome.succeeded()) {
        done(false, {}, outcome.hostText());
        return;
    }
    done(true, transfer.body, QString());
}

} // namespace

void boundedGet(QNetworkAccessManager *manager, const QUrl &url, const BoundedGetLimits &limits,
                QObject *context, BoundedGetCallback done)
{
    boundedGet(manager, launcherRequest(url, limits.timeoutMs, true), limits, context,
               std::move(done));
}

void boundedGet(QNetworkAccessManager *manager, QNetworkRequest request,
                const BoundedGetLimits &limits, QObject *context, BoundedGetCallback done)
{
    request.setTransferTimeout(limits.timeoutMs);
    QNetworkReply *reply = WatchedRequest::get(manager, request);
    reply->setReadBufferSize(readAheadBytes);
    // The body is taken as it comes and counted here, where a first part may be kept.
    WatchedRequest::capBody(reply, WatchedRequest::boundedByReader);
    auto transfer = std::make_shared<Transfer>();
    const qint64 maxBytes = limits.maxBytes;

    // One byte past the cap tells an overlong body from one that fits exactly; the transfer
    // ends there, so no more than the cap and one slice is ever held.
    auto readSome = [reply, transfer, maxBytes] {
        if (transfer->pastTheCap || !reply->isOpen())
            return;
        transfer->body += reply->read(maxBytes + 1 - transfer->body.size());
        if (transfer->body.size() > maxBytes) {
            transfer->pastTheCap = true;
            transfer->body.truncate(maxBytes);
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, readSome);
    if (limits.pastTheCap == PastTheCap::Fail) {
        // An announced length over the cap is refused before any of the body comes in.
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [reply, transfer, maxBytes](qint64, qint64 total) {
                             if (transfer->pastTheCap || total <= maxBytes)
                                 return;
                             transfer->pastTheCap = true;
                             reply->abort();
                         });
    }
    QObject::connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, transfer, readSome, limits, context = QPointer<QObject>(context),
                      done = std::move(done)]() {
                         readSome();
                         reply->deleteLater();
                         if (context)
                             report(*reply, *transfer, limits, done);
                     });
}
