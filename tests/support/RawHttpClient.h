#pragma once

#include <QByteArray>
#include <QList>

// Talks to a loopback HTTP listener byte by byte, the way a browser might: one connection, the
// pieces written 100 ms apart, then everything received until the listener closes (empty when it
// closes without answering). Fails the current test when the listener neither answers nor closes
// within 10 s.
QByteArray rawHttpExchange(quint16 port, const QList<QByteArray> &pieces);
