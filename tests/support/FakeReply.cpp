/*
 * Builds the answers FakeServer gives, as plain values. The modifiers change a copy and return it,
 * so calls can be chained and a base reply reused. The paced bodies all go through stream(): their
 * callback gets the open socket and writes chunks to it from a timer. That timer is a child of the
 * socket and goes with it, and each run of the callback makes its own, so one reply can serve
 * several connections at once.
 */
#include "FakeReply.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

FakeReply FakeReply::ok(const QByteArray &body, const QByteArray &contentType)
{
    FakeReply reply;
    reply.body = body;
    if (!contentType.isEmpty())
        reply.headers.append({"Content-Type", contentType});
    return reply;
}

FakeReply FakeReply::withStatus(int status, const QByteArray &body)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

FakeReply FakeReply::file(const QString &path)
{
    FakeReply reply;
    reply.bodyFile = path;
    return reply;
}

FakeReply FakeReply::redirect(const QString &location, int status)
{
    return withStatus(status).withHeader("Location", location.toUtf8());
}

FakeReply FakeReply::closeWithoutAnswer()
{
    FakeReply reply;
    reply.fault = Fault::CloseWithoutAnswer;
    return reply;
}

FakeReply FakeReply::resetConnection()
{
    FakeReply reply;
    reply.fault = Fault::ResetConnection;
    return reply;
}

FakeReply FakeReply::neverAnswer()
{
    FakeReply reply;
    reply.fault = Fault::NeverAnswer;
    return reply;
}

FakeReply FakeReply::stream(std::function<void(QTcpSocket *)> onOpen)
{
    FakeReply reply;
    reply.openStream = std::move(onOpen);
    return reply;
}

FakeReply FakeReply::trickledThenCut(const QByteArray &body, bool stalls)
{
    // For a body of 1000 bytes the cut is at 600: ticks send 400 and 200 bytes, and the third
    // cuts. With 400 bytes or fewer the first tick cuts before anything of the body is sent.
    return pacedThenCut(body, 400, 50, body.size() - 400, stalls);
}

FakeReply FakeReply::pacedThenCut(const QByteArray &body, int bytes, int everyMs, qint64 cutAt,
                                  bool stalls)
{
    return stream([body, bytes, everyMs, cutAt, stalls](QTcpSocket *socket) {
        auto *pace = new QTimer(socket);
        // Shared because a lambda's captured values are const; it is made per connection, so each
        // one starts at 0.
        auto sent = std::make_shared<qint64>(0);
        QObject::connect(pace, &QTimer::timeout, socket,
                         [socket, pace, body, bytes, cutAt, stalls, sent] {
                             // Tested before writing, so the cut comes one tick after the last
                             // piece. abort() discards what is still unsent, and the pause gives
                             // that piece time to leave. The closing chunk is never written, so
                             // the body stays incomplete.
                             if (*sent >= cutAt) {
                                 if (stalls)
                                     pace->stop();
                                 else
                                     socket->abort();
                                 return;
                             }
                             const qint64 piece = std::min<qint64>(bytes, cutAt - *sent);
                             socket->write(chunk(body.mid(*sent, piece)));
                             *sent += piece;
                         });
        pace->start(everyMs);
    });
}

FakeReply FakeReply::paced(const QByteArray &body, int bytes, int everyMs)
{
    return stream([body, bytes, everyMs](QTcpSocket *socket) {
        auto *pace = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(pace, &QTimer::timeout, socket, [socket, pace, body, bytes, sent] {
            // mid() shortens the last piece: 1000 bytes in steps of 400 go out as 400, 400 and
            // 200, with the end in the same tick. An empty body sends just the end.
            socket->write(chunk(body.mid(*sent, bytes)));
            *sent += bytes;
            if (*sent >= body.size()) {
                socket->write(lastChunk());
                pace->stop();
            }
        });
        pace->start(everyMs);
    });
}

FakeReply FakeReply::endless(int bytes, int everyMs)
{
    return stream([bytes, everyMs](QTcpSocket *socket) {
        constexpr qint64 unsentMost = 1024 * 1024;
        auto *pace = new QTimer(socket);
        const QByteArray piece = chunk(QByteArray(bytes, 'e'));
        QObject::connect(pace, &QTimer::timeout, socket, [socket, piece] {
            // The timer can still fire after the client has gone, until the socket is deleted. The
            // limit is tested before writing, so the queue can pass it by less than one piece.
            if (socket->state() == QAbstractSocket::ConnectedState
                && socket->bytesToWrite() < unsentMost)
                socket->write(piece);
        });
        pace->start(everyMs);
    });
}

QByteArray FakeReply::chunk(const QByteArray &bytes)
{
    // A chunk of size 0 would end the body, so empty input writes nothing. Sizes are hexadecimal:
    // 400 bytes start with "190".
    return bytes.isEmpty() ? QByteArray()
                           : QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
}

QByteArray FakeReply::lastChunk()
{
    return "0\r\n\r\n";
}

FakeReply FakeReply::withDelay(int milliseconds) const
{
    FakeReply reply = *this;
    reply.delayMs = milliseconds;
    return reply;
}

FakeReply FakeReply::withHeader(const QByteArray &name, const QByteArray &value) const
{
    FakeReply reply = *this;
    reply.headers.append({name, value});
    return reply;
}

FakeReply FakeReply::truncatedAt(qint64 offset) const
{
    FakeReply reply = *this;
    // A reply has one fault and one offset, so the last of truncatedAt() and stalledAt() in a
    // chain wins.
    reply.fault = Fault::TruncateBody;
    reply.faultOffset = offset;
    return reply;
}

FakeReply FakeReply::stalledAt(qint64 offset) const
{
    FakeReply reply = *this;
    reply.fault = Fault::StallBody;
    reply.faultOffset = offset;
    return reply;
}

FakeReply FakeReply::chunked(int size) const
{
    FakeReply reply = *this;
    reply.chunkSize = size;
    return reply;
}

FakeReply FakeReply::announcing(qint64 length) const
{
    FakeReply reply = *this;
    reply.announcedLength = length;
    return reply;
}

FakeReply FakeReply::withWrongBytes() const
{
    FakeReply reply = *this;
    // A body from a file is read into memory and bodyFile cleared, as the file would otherwise be
    // sent in place of the inverted bytes. The file itself is not changed.
    if (!reply.bodyFile.isEmpty()) {
        QFile file(reply.bodyFile);
        reply.body = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        reply.bodyFile.clear();
    }
    for (char &byte : reply.body)
        byte = static_cast<char>(~byte);
    return reply;
}

// Packs body alone and does not read bodyFile, so use it on replies built from bytes.
FakeReply FakeReply::packed() const
{
    FakeReply reply = *this;
    // A zlib stream: qCompress's own four bytes of length stripped.
    reply.body = qCompress(body).mid(4);
    return reply.withHeader("Content-Encoding", "deflate");
}

FakeReply FakeReply::packedAndDamaged() const
{
    FakeReply reply = packed();
    // Inverts up to 16 bytes from the middle on: for 100 packed bytes, those at 50 to 65. The
    // length stays the same, so only unpacking can reveal the damage.
    const qsizetype middle = reply.body.size() / 2;
    for (qsizetype at = middle; at < std::min<qsizetype>(middle + 16, reply.body.size()); ++at)
        reply.body[at] = static_cast<char>(~reply.body[at]);
    return reply;
}
