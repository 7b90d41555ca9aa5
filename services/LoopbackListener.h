#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <chrono>
#include <functional>

class QAbstractSocket;

// What a browser asked of a loopback listener: only its request line is read.
struct LoopbackRequest {
    QByteArray method;
    QByteArray target; // as sent, e.g. "/?code=x&state=y"
    QByteArray path;   // the target up to its first "?"
    QString query;     // what follows that "?" as UTF-8 text, still percent-encoded; "" when none
};

// One complete answer to a loopback request.
struct LoopbackResponse {
    QByteArray status; // e.g. "200 OK"
    QByteArray contentType;
    QByteArray body;
};

// A one-purpose HTTP listener on 127.0.0.1 that a browser is redirected to at the end of a
// sign-in in the browser. Each connection is read up to the end of its request line (at most
// maxRequestBytes, else it is aborted without an answer) and is aborted when still open after
// the connection time-out. The handler decides the answer, which is written with
// writeHttpResponse; the connection then closes and reads nothing more.
//
// Owned by the flow that waits for the browser (usually as a child object); GUI thread. The
// handler runs inside the socket's signal, so it must not destroy the listener: close() it, or
// defer work that might, to the next event-loop turn.
class LoopbackListener : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<LoopbackResponse(const LoopbackRequest &)>;

    static constexpr qsizetype maxRequestBytes = 16384;

    LoopbackListener(std::chrono::milliseconds connectionTimeout, QObject *parent = nullptr);

    void setHandler(Handler handler);

    // Listens on 127.0.0.1 with a port the system picks; false when that fails.
    bool listen();
    bool isListening() const;
    quint16 port() const;

    // Stops listening and deletes the listener later, with its open connections.
    void close();
    // Stops listening at once, but leaves open connections the connection time-out to receive
    // their answer; then deletes the listener with them. Safe inside the handler.
    void closeGracefully();

private:
    void acceptConnections();
    void readRequest(QAbstractSocket *socket, QByteArray *buffer);

    QTcpServer m_server;
    std::chrono::milliseconds m_connectionTimeout;
    Handler m_handler;
};

// Writes one complete HTTP/1.1 response in a single write: the status line, then exactly
// Content-Type, Cache-Control: no-store, Connection: close and Content-Length, an empty line and
// the body. Then closes the connection once the bytes are sent and reads nothing more.
void writeHttpResponse(QAbstractSocket *socket, const QByteArray &status,
                       const QByteArray &contentType, const QByteArray &body);

// Splits a request line ("GET /?a=b HTTP/1.1") into its method, target, path and query.
LoopbackRequest parseRequestLine(const QByteArray &line);
