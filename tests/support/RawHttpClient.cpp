/*
 * Sends the pieces from timers and gathers the answer from readyRead, both run by the event loop
 * inside closed.wait.
 */
#include "RawHttpClient.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

QByteArray rawHttpExchange(quint16 port, const QList<QByteArray> &pieces)
{
    QTcpSocket socket;
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                     [&socket, &received] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Piece 0 is due at once, piece 2 after 200 ms; one that falls due after the socket has
        // closed is dropped.
        QTimer::singleShot(100 * i, &socket, [&socket, piece = pieces[i]] {
            if (socket.isOpen())
                socket.write(piece);
        });
    }
    if (!closed.wait(10000))
        QTest::qFail("the listener neither answered nor closed", __FILE__, __LINE__);
    received += socket.readAll();
    return received;
}
