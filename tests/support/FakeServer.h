#pragma once

#include "FakeReply.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class SharedLink;

// What FakeServer was asked, in arrival order.
struct FakeRequest {
    qint64 timeMs = 0;  // since the server started listening
    int connection = 0; // numbered from 1 in accept order
    QByteArray method;
    QString path; // without the query
    QString query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

// A small HTTP/1.1 server on the loopback interface for tests and benchmarks. Unlike a real
// server it misbehaves on request: each path can be given a script of answers that stall,
// close early, truncate, corrupt, redirect or chunk (FakeReply), and its bodies may pass a slow
// line shared with other servers (SharedLink). Runs on the thread that owns it.
//
// A request is answered by the first of: the path's script while it has answers left, the
// path's own route, the longest folder route ("/prefix/") that holds the path, else 404.
class FakeServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<FakeReply(const FakeRequest &)>;
    using AnswerFilter = std::function<FakeReply(const FakeRequest &, const FakeReply &answer)>;

    explicit FakeServer(QObject *parent = nullptr);
    ~FakeServer() override;

    // 127.0.0.1 by default; 127.0.0.2 is loopback too, but not a "local host" name.
    bool listen(const QHostAddress &address = QHostAddress(QStringLiteral("127.0.0.1")),
                quint16 port = 0);
    QUrl baseUrl() const;
    QUrl url(const QString &path) const;

    void serve(const QString &path, const FakeReply &reply);
    void serveFile(const QString &path, const QString &filePath);
    // Serves the files below folder under prefix, which begins and ends with "/".
    void serveFolder(const QString &prefix, const QString &folder);
    // A path, or a folder route when it ends with "/".
    void handle(const QString &route, Handler handler);
    // Answers queued for path, used one per request before its route.
    void script(const QString &path, const QList<FakeReply> &replies);

    // Sees every answer before it goes out and may replace it (faults by path pattern).
    void setAnswerFilter(AnswerFilter filter);
    // From now on, bodies go out through link, shared with every connection of the servers
    // attached to it; each connection of this server gets weight shares for one of weight 1.
    void shareLink(SharedLink *link, int weight = 1);

    QList<FakeRequest> requests() const;
    QList<FakeRequest> requests(const QString &path) const;
    void clearRequests();

Q_SIGNALS:
    void requestReceived(const FakeRequest &request);

private:
    friend class FakeHttpConnection;
    FakeReply answer(const FakeRequest &request);
    FakeReply routedAnswer(const FakeRequest &request);

    QTcpServer m_server;
    QElapsedTimer m_clock;
    int m_connections = 0;
    QHash<QString, Handler> m_routes;
    QHash<QString, QList<FakeReply>> m_scripts;
    AnswerFilter m_filter;
    QPointer<SharedLink> m_link;
    int m_linkWeight = 1;
    QList<FakeRequest> m_requests;
};
