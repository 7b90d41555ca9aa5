#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QObject;

// One GET of a small picture (skins, avatars) from an address outside the launcher's control:
// a single attempt with the launcher's request, ended after timeoutMs without data moving and
// as soon as the announced or received size passes maxBytes, so a hostile or stuck server
// neither fills memory nor keeps a reply open.
//
// GUI thread (the manager's). done runs exactly once from the event loop, (true, body, "") or
// (false, "", a text for the log), unless context is destroyed first: then it never runs and
// the reply is aborted.
using BoundedGetCallback =
    std::function<void(bool ok, const QByteArray &body, const QString &error)>;

void boundedGet(QNetworkAccessManager *manager, const QUrl &url, qint64 maxBytes, int timeoutMs,
                QObject *context, BoundedGetCallback done);
