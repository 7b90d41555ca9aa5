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
    bool firstBytesTaken = false; // stopped here once the first maxBytes were in
};

void report(const QNetworkReply &reply, const Transfer &transfer, const BoundedGetCallback &done)
{
    const RequestOutcome outcome = WatchedRequest::outcome(&reply);
    if (outcome.kind == RequestOutcome::Kind::TooLarge) {
        done(false, {}, outcome.hostText());
        return;
    }
    // (A redirect that wasn't followed is no picture either.)
    if (outcome.status >= 300 && outcome.status < 400) {
        done(false, {}, u"HTTP %1"_s.arg(outcome.status));
        return;
    }
    if (outcome.status >= 400) {
        done(false, {}, outcome.hostText());
        return;
    }
    // Stopped at the cap: what came in is the answer.
    if (transfer.firstBytesTaken) {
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
    const bool keepFirstBytes = limits.pastTheCap == PastTheCap::KeepFirstBytes;
    // A body past the cap is too large, and the door ends it (one announced over it at once).
    if (!keepFirstBytes)
        WatchedRequest::capBody(reply, limits.maxBytes);
    auto transfer = std::make_shared<Transfer>();
    const qint64 maxBytes = limits.maxBytes;

    // No more than the cap and one byte is held: that byte tells an overlong body from one that
    // fits exactly. Past it the first bytes are the answer, or the rest is passed over until the
    // door ends it.
    auto readSome = [reply, transfer, maxBytes, keepFirstBytes] {
        if (transfer->firstBytesTaken || !reply->isOpen())
            return;
        transfer->body += reply->read(maxBytes + 1 - transfer->body.size());
        if (transfer->body.size() <= maxBytes)
            return;
        transfer->body.truncate(maxBytes);
        if (keepFirstBytes) {
            transfer->firstBytesTaken = true;
            reply->abort();
            return;
        }
        reply->skip(reply->bytesAvailable());
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, readSome);
    QObject::connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, transfer, readSome, context = QPointer<QObject>(context),
                      done = std::move(done)]() {
                         readSome();
                         reply->deleteLater();
                         if (context)
                             report(*reply, *transfer, done);
                     });
}
