#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QTcpSocket;

// One scripted answer of FakeServer. Built with the named constructors and the with/then
// modifiers, for example FakeReply::ok(body).withDelay(200).truncatedAt(100).
struct FakeReply {
    enum class Fault {
        None,
        CloseWithoutAnswer, // accept the request, then close the connection without a byte
        TruncateBody,       // announce the full length, send faultOffset bytes, then close
        StallBody,          // announce the full length, send faultOffset bytes, then go silent
        ResetConnection,    // accept the request, then reset the connection (TCP RST)
        NeverAnswer,        // accept the request, then stay silent with the connection open
    };

    int status = 200;
    QByteArray body;
    QString bodyFile; // when set, the body is streamed from this file instead
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0; // silence before the status line
    Fault fault = Fault::None;
    qint64 faultOffset = 0;
    int chunkSize = 0;           // above 0: chunked transfer encoding with chunks of this size
    qint64 announcedLength = -1; // 0 or more: the head states this length, whatever the body
    // When set, the head goes out with a chunked body that stays open and the socket is handed
    // here; the receiver writes chunks (FakeReply::chunk) and ends the stream when it likes.
    std::function<void(QTcpSocket *)> openStream;

    static FakeReply ok(const QByteArray &body, const QByteArray &contentType = {});
    static FakeReply withStatus(int status, const QByteArray &body = {});
    static FakeReply file(const QString &path);
    static FakeReply redirect(const QString &location, int status = 302);
    static FakeReply closeWithoutAnswer();
    static FakeReply resetConnection();
    static FakeReply neverAnswer();
    static FakeReply stream(std::function<void(QTcpSocket *)> onOpen);
    // A body that keeps coming for a while and never completes: 400 bytes every 50 ms (eight
    // times the rate floor's 1 KiB/s), all but the last 400; then the connection breaks, or
    // with stalls stays open and silent.
    static FakeReply trickledThenCut(const QByteArray &body, bool stalls);
    // The body at a pace, bytes every everyMs, until cutAt bytes of it are sent; then the
    // connection breaks, or with stalls stays open and silent.
    static FakeReply pacedThenCut(const QByteArray &body, int bytes, int everyMs, qint64 cutAt,
                                  bool stalls);
    // The whole body at a pace: bytes every everyMs, then the end (a host that trickles, or a
    // slow line).
    static FakeReply paced(const QByteArray &body, int bytes, int everyMs);
    // A body with no length that never ends: bytes every everyMs (0: as fast as the client
    // takes them), until the client goes. What the client leaves unread waits on the server's
    // side, never more than a little.
    static FakeReply endless(int bytes, int everyMs);
    // One chunk of an open stream's body, and the chunk that ends it.
    static QByteArray chunk(const QByteArray &bytes);
    static QByteArray lastChunk();

    FakeReply withDelay(int milliseconds) const;
    FakeReply withHeader(const QByteArray &name, const QByteArray &value) const;
    FakeReply truncatedAt(qint64 offset) const;
    FakeReply stalledAt(qint64 offset) const;
    FakeReply chunked(int size) const;
    // The head states length in place of the body's own (a host that lies about its size).
    FakeReply announcing(qint64 length) const;
    // The same length with every byte inverted: a body that fails any hash check.
    FakeReply withWrongBytes() const;
    // The body packed with deflate and announced so (Content-Encoding), as hosts pack answers.
    FakeReply packed() const;
    // packed(), with bytes in the middle of the packed body changed on the way (a proxy that
    // damaged the answer): it can no longer be unpacked. (A body of a few dozen bytes may still
    // unpack, to garbage: the network layer doesn't check that a packed body ends whole.)
    FakeReply packedAndDamaged() const;
};
