#pragma once

#include "FakeReply.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <memory>

class FakeServer;

// One accepted connection of FakeServer: reads requests one after another (keep-alive) and
// plays each one's FakeReply onto the socket, streaming file bodies as the socket drains.
class FakeHttpConnection : public QObject
{
    Q_OBJECT

public:
    FakeHttpConnection(QTcpSocket *socket, int number, FakeServer *server);

    // Body bytes of the answer that wait to be sent (none while the head waits, or the socket
    // is full).
    qint64 pendingBody() const;
    // Hands at most most bytes of the body to the socket and ends the answer when all are out;
    // returns how many went.
    qint64 sendBody(qint64 most);

private:
    void readRequests();
    bool takeRequest();
    void startReply(const FakeReply &reply);
    void sendHead();
    void pump();
    qint64 bodyEnd() const;
    void endBody();
    void finishReply();

    QTcpSocket *m_socket;
    int m_number;
    QPointer<FakeServer> m_server;
    QByteArray m_input;
    bool m_replying = false;

    FakeReply m_reply;
    bool m_headSent = false; // the body waits for it, also on a drain of the previous reply
    std::unique_ptr<QFile> m_bodyFile;
    qint64 m_bodySize = 0;
    qint64 m_sent = 0; // body bytes handed to the socket so far
};
