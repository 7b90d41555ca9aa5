#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Splits a server-sent event stream into events. Lines may end with LF, CR LF or a lone CR
// (also when a CR LF pair is split across reads); an empty line ends an event. Of the fields only
// "event: " and "data: " (each with its one space) are read: the name is trimmed, data lines are
// joined with nothing in between. Comments and other fields are skipped.
//
// The bytes held between events are capped, so a peer that never ends a line or an event cannot
// grow the buffer without limit: past the cap feed() fails and the stream should be dropped.
class EventStreamParser
{
public:
    struct Event {
        QByteArray name;
        QByteArray data;
    };

    static constexpr qsizetype defaultMaxPendingBytes = 1024 * 1024;

    explicit EventStreamParser(qsizetype maxPendingBytes = defaultMaxPendingBytes);

    // Appends the events completed by bytes to events. False when the pending bytes pass the
    // cap; the parser is then reset and the caller should drop the stream.
    bool feed(QByteArrayView bytes, QList<Event> *events);
    void reset();

private:
    void takeLine(QByteArrayView line, QList<Event> *events);

    qsizetype m_maxPendingBytes;
    QByteArray m_partialLine;
    bool m_skipLeadingLf = false; // the last read ended on CR; an LF next belongs to it
    Event m_current;
    bool m_hasFields = false;
};
