/*
 * Turns the bytes of one client socket into requests and plays the server's scripted replies back
 * onto it. Control runs from readRequests() through takeRequest(), startReply() and sendHead() to
 * pump(), which the socket's bytesWritten signal calls again until the body is out. One reply is
 * in progress at a time: while m_replying is set, further input just collects in m_input. With a
 * shared link on the server, pump() only queues the connection, and the body goes out through
 * sendBody() in the amounts the caller allows. Faults cut in at the head, at the end of the body
 * or before any answer.
 */
#include "FakeHttpConnection.h"

#include "FakeServer.h"
#include "SharedLink.h"

#include <QTimer>
#include <QUrl>

#include <algorithm>

#ifdef Q_OS_WIN
#include <winsock2.h>
using SocketHandle = SOCKET;
#else
#include <sys/socket.h>
using SocketHandle = int;
#endif

namespace {

// The most that is read from the body in one step, so a large file is never loaded whole.
constexpr qint64 streamChunk = 256 * 1024;
// No new part is queued once this much waits in the socket. The test comes before each part, so
// the buffer can pass the mark by up to one part and its chunk framing.
constexpr qint64 socketHighWater = 1024 * 1024;

// A status without an entry, such as the 401 of a refused profile request, goes out as "Status";
// HTTP clients go by the number.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Closes with a TCP reset instead of the orderly shutdown: no lingering, so the peer sees
// "connection reset by peer".
void resetSocket(QTcpSocket &socket)
{
    const struct linger noLinger{1, 0};
    // The option has to be set before abort() closes the descriptor. The cast is for Winsock,
    // whose setsockopt() takes a char pointer where POSIX takes a void pointer.
    setsockopt(static_cast<SocketHandle>(socket.socketDescriptor()), SOL_SOCKET, SO_LINGER,
               reinterpret_cast<const char *>(&noLinger), sizeof noLinger);
    socket.abort();
}

} // namespace

// The socket is the parent, so the deleteLater() on disconnect destroys this object with it, and
// timers started with this as their context then no longer fire.
FakeHttpConnection::FakeHttpConnection(QTcpSocket *socket, int number, FakeServer *server)
    : QObject(socket)
    , m_socket(socket)
    , m_number(number)
    , m_server(server)
{
    connect(m_socket, &QTcpSocket::readyRead, this, &FakeHttpConnection::readRequests);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &FakeHttpConnection::pump);
    connect(m_socket, &QTcpSocket::disconnected, m_socket, &QObject::deleteLater);
}

void FakeHttpConnection::readRequests()
{
    m_input += m_socket->readAll();
    // A reply that finishes at once clears m_replying again, so several requests that arrived
    // together can be answered in this one loop.
    while (!m_replying && takeRequest()) { }
}

// Parses one whole request from the input and starts answering it; false while incomplete.
bool FakeHttpConnection::takeRequest()
{
    const qsizetype headEnd = m_input.indexOf("\r\n\r\n");
    // m_server is a QPointer and turns null when the server is destroyed; input is then left
    // unanswered.
    if (headEnd < 0 || !m_server)
        return false;
    const QList<QByteArray> lines = m_input.left(headEnd).split('\n');
    FakeRequest request;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() < 2) {
        m_socket->abort();
        return false;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Names are stored in lower case, which lookups such as expectNoHeader() rely on.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    const qint64 bodyLength = request.headers.value("content-length").toLongLong();
    // Nothing has been taken from m_input yet, so the parse simply starts over when more bytes
    // arrive. With the head ending at 100 and a Content-Length of 20, 124 bytes are needed, 4 of
    // them the blank line's. A missing Content-Length counts as 0.
    if (m_input.size() < headEnd + 4 + bodyLength)
        return false;
    request.body = m_input.mid(headEnd + 4, bodyLength);
    m_input.remove(0, headEnd + 4 + bodyLength);

    const QUrl target = QUrl::fromEncoded("http://fake" + requestLine[1]);
    request.method = requestLine[0];
    request.path = target.path();
    request.query = target.query();
    request.connection = m_number;
    // Set before startReply(), which may send the whole answer and clear the flag again before it
    // returns.
    m_replying = true;
    startReply(m_server->answer(request));
    return true;
}

void FakeHttpConnection::startReply(const FakeReply &reply)
{
    m_reply = reply;
    m_headSent = false;
    m_sent = 0;
    m_bodyFile.reset();
    m_bodySize = m_reply.body.size();
    if (!m_reply.bodyFile.isEmpty()) {
        m_bodyFile = std::make_unique<QFile>(m_reply.bodyFile);
        if (!m_bodyFile->open(QIODevice::ReadOnly)) {
            m_bodyFile.reset();
            // Replaces the whole scripted reply, its fault and delay included, so the client gets
            // a plain 404.
            m_reply = FakeReply::withStatus(404, "missing fixture file");
            m_bodySize = m_reply.body.size();
        } else {
            m_bodySize = m_bodyFile->size();
        }
    }
    // m_replying stays set, so later requests on this connection are not answered either.
    if (m_reply.fault == FakeReply::Fault::NeverAnswer)
        return; // the connection stays open and silent until the client gives up
    if (m_reply.delayMs > 0)
        QTimer::singleShot(m_reply.delayMs, this, &FakeHttpConnection::sendHead);
    else
        sendHead();
}

void FakeHttpConnection::sendHead()
{
    if (m_reply.fault == FakeReply::Fault::CloseWithoutAnswer) {
        m_socket->disconnectFromHost();
        return;
    }
    if (m_reply.fault == FakeReply::Fault::ResetConnection) {
        resetSocket(*m_socket);
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(m_reply.status) + ' '
                      + reasonPhrase(m_reply.status) + "\r\n";
    if (m_reply.chunkSize > 0 || m_reply.openStream)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head += "Content-Length: "
                + QByteArray::number(m_reply.announcedLength >= 0 ? m_reply.announcedLength
                                                                  : m_bodySize)
                + "\r\n";
    for (const auto &[name, value] : std::as_const(m_reply.headers))
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    m_socket->write(head);
    m_headSent = true;
    if (m_reply.openStream) {
        // The stream's owner writes from now on; no further request is read on this connection.
        m_reply.openStream(m_socket);
        return;
    }
    pump();
}

// Hands the next part of the body to the socket, honouring the reply's fault; behind a shared
// link, as the link grants.
void FakeHttpConnection::pump()
{
    // bytesWritten also fires for bytes of the previous reply, so a delayed reply gets here before
    // its head is out and must wait.
    if (!m_replying || !m_headSent || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    // An empty or finished body has nothing pending and takes the other branch, where sendBody()
    // ends the reply without waiting for the link.
    if (m_server && m_server->m_link && pendingBody() > 0)
        m_server->m_link->enqueue(this, m_server->m_linkWeight);
    else
        sendBody(bodyEnd() - m_sent);
}

// Where the body ends, or where its fault cuts it.
qint64 FakeHttpConnection::bodyEnd() const
{
    const bool faulty = m_reply.fault == FakeReply::Fault::TruncateBody
                        || m_reply.fault == FakeReply::Fault::StallBody;
    // A 1000-byte body with a faultOffset of 400 ends at 400, while the head still announces 1000
    // by default. An offset of 5000 is held to 1000.
    return faulty ? std::min(m_reply.faultOffset, m_bodySize) : m_bodySize;
}

qint64 FakeHttpConnection::pendingBody() const
{
    if (!m_replying || !m_headSent || m_socket->state() != QAbstractSocket::ConnectedState
        || m_socket->bytesToWrite() >= socketHighWater)
        return 0;
    return bodyEnd() - m_sent;
}

qint64 FakeHttpConnection::sendBody(qint64 most)
{
    if (!m_replying || !m_headSent)
        return 0;
    const qint64 end = bodyEnd();
    const qint64 before = m_sent;
    while (m_sent < end && m_sent - before < most && m_socket->bytesToWrite() < socketHighWater) {
        // With most at 300 KiB and a longer body, the first part is 256 KiB and the second the
        // remaining 44 KiB.
        const qint64 size = std::min({streamChunk, end - m_sent, most - (m_sent - before)});
        QByteArray part;
        if (m_bodyFile) {
            m_bodyFile->seek(m_sent);
            part = m_bodyFile->read(size);
        } else {
            part = m_reply.body.mid(m_sent, size);
        }
        // A read that yields nothing, as on a file that shrank after it was opened, must leave the
        // loop, or it would spin forever.
        if (part.isEmpty())
            break;
        if (m_reply.chunkSize > 0) {
            // Chunks start afresh with each part: a chunkSize of 100000 splits a 262144-byte part
            // into 100000, 100000 and 62144. The framing is not counted in m_sent, which tracks
            // body bytes only.
            for (qsizetype at = 0; at < part.size(); at += m_reply.chunkSize) {
                const QByteArray chunk = part.mid(at, m_reply.chunkSize);
                m_socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
            }
        } else {
            m_socket->write(part);
        }
        m_sent += part.size();
    }
    if (m_sent >= end)
        endBody();
    return m_sent - before;
}

void FakeHttpConnection::endBody()
{
    if (m_reply.fault == FakeReply::Fault::StallBody)
        return; // stays silent with the connection open
    if (m_reply.fault == FakeReply::Fault::TruncateBody) {
        m_socket->disconnectFromHost();
        return;
    }
    // The zero-length chunk tells the client that a chunked body is complete.
    if (m_reply.chunkSize > 0)
        m_socket->write("0\r\n\r\n");
    finishReply();
}

void FakeHttpConnection::finishReply()
{
    m_replying = false;
    m_bodyFile.reset();
    // Requests already in m_input raise no new readyRead, so they are fetched from here. The call
    // is queued because this can run inside takeRequest(), which must return first.
    QTimer::singleShot(0, this, &FakeHttpConnection::readRequests);
}
