/*
 * Cuts incoming bytes into lines and gathers their fields into an event, which an empty line moves
 * to the caller's list. feed() finds the line ends and takeLine() reads each finished line. The
 * unfinished line, the current event and the CR flag carry over between calls, so a read may end
 * at any byte.
 */
#include "services/EventStreamParser.h"

EventStreamParser::EventStreamParser(qsizetype maxPendingBytes)
    : m_maxPendingBytes(maxPendingBytes)
{
}

bool EventStreamParser::feed(QByteArrayView bytes, QList<Event> *events)
{
    qsizetype at = 0;
    // An empty read keeps the flag, since the LF may still come.
    if (m_skipLeadingLf && !bytes.isEmpty()) {
        m_skipLeadingLf = false;
        if (bytes.front() == '\n')
            at = 1;
    }
    while (at < bytes.size()) {
        qsizetype end = at;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        if (end == bytes.size()) {
            m_partialLine += bytes.sliced(at);
            break;
        }
        if (m_partialLine.isEmpty()) {
            takeLine(bytes.sliced(at, end - at), events);
        } else {
            m_partialLine += bytes.sliced(at, end - at);
            const QByteArray line = std::exchange(m_partialLine, {});
            takeLine(line, events);
        }
        if (bytes[end] == '\r') {
            if (end + 1 == bytes.size())
                m_skipLeadingLf = true;
            else if (bytes[end + 1] == '\n')
                ++end;
        }
        at = end + 1;
    }
    // Checked once after the whole read, so finished events don't count; those already appended
    // stay in the list even when this fails.
    if (m_partialLine.size() + m_current.name.size() + m_current.data.size() > m_maxPendingBytes) {
        reset();
        return false;
    }
    return true;
}

void EventStreamParser::reset()
{
    m_partialLine.clear();
    m_skipLeadingLf = false;
    m_current = {};
    m_hasFields = false;
}

void EventStreamParser::takeLine(QByteArrayView line, QList<Event> *events)
{
    if (line.isEmpty()) {
        // Empty lines with no field before them, as after a comment, yield no event.
        if (m_hasFields)
            events->append(std::exchange(m_current, {}));
        m_hasFields = false;
        return;
    }
    if (line.startsWith("event: ")) {
        m_current.name = line.sliced(7).trimmed().toByteArray();
        m_hasFields = true;
    } else if (line.startsWith("data: ")) {
        m_current.data += line.sliced(6);
        m_hasFields = true;
    }
}
