/*
 * Answers one request per connection on a local port. acceptConnections gives each socket its own
 * buffer and time-out, and readRequest collects bytes there until the first line is complete. That
 * line is parsed, passed to the handler, and the returned answer is written before the connection
 * closes. setHandler belongs before the first request, since without a handler the answer is a
 * 404. Both ways of closing delete the listener through the event loop, so the pointer must not be
 * used afterwards.
 */
#include "services/LoopbackListener.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

LoopbackListener::LoopbackListener(std::chrono::milliseconds connectionTimeout, QObject *parent)
    : QObject(parent)
    , m_connectionTimeout(connectionTimeout)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackListener::acceptConnections);
}

void LoopbackListener::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

bool LoopbackListener::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

bool LoopbackListener::isListening() const
{
    return m_server.isListening();
}

// Meaningful only after listen() succeeded, as the system picks the port there.
quint16 LoopbackListener::port() const
{
    return m_server.serverPort();
}

void LoopbackListener::close()
{
    m_server.close();
    deleteLater();
}

void LoopbackListener::closeGracefully()
{
    m_server.close();
    // Connections already open started their own time-out earlier, so they have run out by the
    // time the listener goes.
    QTimer::singleShot(m_connectionTimeout, this, &QObject::deleteLater);
}

void LoopbackListener::acceptConnections()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // The socket is a child of m_server, so it goes with the listener.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // With the socket as context, the timer lapses if the socket is deleted first.
        QTimer::singleShot(m_connectionTimeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this,
                [this, socket, buffer] { readRequest(socket, buffer.get()); });
    }
}

void LoopbackListener::readRequest(QAbstractSocket *socket, QByteArray *buffer)
{
    // Read no more than one byte past the cap, so a flood costs nothing.
    buffer->append(socket->read(maxRequestBytes + 1 - buffer->size()));
    // With 16000 bytes held, at most 385 more are read; reaching 16385 tells a request that is too
    // long from one that just fits.
    if (buffer->size() > maxRequestBytes) {
        disconnect(socket, &QAbstractSocket::readyRead, this, nullptr);
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Without a line end yet, the bytes stay in the buffer for the next readyRead.
    const qsizetype lineEnd = buffer->indexOf("\r\n");
    if (lineEnd < 0)
        return;
    const LoopbackRequest request = parseRequestLine(buffer->left(lineEnd));
    buffer->clear();
    // Header lines arriving later must not run the handler a second time.
    disconnect(socket, &QAbstractSocket::readyRead, this, nullptr);

    // The handler runs foreign code that may delete the socket, so it is checked again before
    // writing.
    const QPointer<QAbstractSocket> alive(socket);
    const LoopbackResponse response =
        m_handler ? m_handler(request) : LoopbackResponse{"404 Not Found", "text/plain", {}};
    if (alive)
        writeHttpResponse(socket, response.status, response.contentType, response.body);
}

void writeHttpResponse(QAbstractSocket *socket, const QByteArray &status,
                       const QByteArray &contentType, const QByteArray &body)
{
    const QByteArray response = "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType
                                + "\r\nCache-Control: no-store\r\nConnection: close"
                                + "\r\nContent-Length: " + QByteArray::number(body.size())
                                + "\r\n\r\n" + body;
    socket->write(response);
    socket->disconnectFromHost();
}

LoopbackRequest parseRequestLine(const QByteArray &line)
{
    const QList<QByteArray> pieces = line.split(' ');
    LoopbackRequest request;
    // value() gives an empty array for a missing piece, so a malformed line yields empty fields.
    request.method = pieces.value(0);
    request.target = pieces.value(1);
    const qsizetype question = request.target.indexOf('?');
    request.path = question < 0 ? request.target : request.target.left(question);
    if (question >= 0)
        request.query = QString::fromUtf8(request.target.mid(question + 1));
    return request;
}
