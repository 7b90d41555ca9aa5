#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkRequest;
class QObject;

// One GET of a small picture (skins, avatars) from an address outside the launcher's control:
// a single attempt through the launcher's door for requests (WatchedRequest), so ended after
// timeoutMs without data moving or once it moves less than the rate floor, and never holding
// much more than maxBytes of the body, so a hostile or stuck server neither fills memory nor
// keeps a reply open.
//
// GUI thread (the manager's). done runs exactly once from the event loop, (true, body, "") or
// (false, "", a text for the log naming the host and what it did), unless context is destroyed
// first: then it never runs and the reply is aborted.

// What a body longer than maxBytes means.
enum class PastTheCap {
    Fail,           // the answer is refused as too large (RequestOutcome::TooLarge)
    KeepFirstBytes, // the transfer stops there and the first maxBytes are the body
};

struct BoundedGetLimits {
    qint64 maxBytes = 2 * 1024 * 1024;
    int timeoutMs = 20000;
    PastTheCap pastTheCap = PastTheCap::Fail;
};

using BoundedGetCallback =
    std::function<void(bool ok, const QByteArray &body, const QString &error)>;

// GETs url with the launcher's request (launcherRequest).
void boundedGet(QNetworkAccessManager *manager, const QUrl &url, const BoundedGetLimits &limits,
                QObject *context, BoundedGetCallback done);
// GETs with a request the caller prepared (its own headers); the limits' time-out replaces the
// request's.
void boundedGet(QNetworkAccessManager *manager, QNetworkRequest request,
                const BoundedGetLimits &limits, QObject *context, BoundedGetCallback done);
