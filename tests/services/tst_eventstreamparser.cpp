// The wallet's event-stream reader: events cut at any byte, every kind of line end, and a peer
// that never ends a line.
#include "services/EventStreamParser.h"

#include <QTest>

namespace {

using Event = EventStreamParser::Event;

// "name=data" per event, so a table row reads at a glance.
QList<QByteArray> summaries(const QList<Event> &events)
{
    QList<QByteArray> lines;
    for (const Event &event : events)
        lines.append(event.name + '=' + event.data);
    return lines;
}

QList<QByteArray> parseInPieces(const QByteArray &stream, qsizetype pieceSize)
{
    EventStreamParser parser;
    QList<Event> events;
    for (qsizetype at = 0; at < stream.size(); at += pieceSize) {
        if (!parser.feed(QByteArrayView(stream).sliced(at, std::min(pieceSize, stream.size() - at)),
                         &events))
            return {"overflow"};
    }
    return summaries(events);
}

} // namespace

class EventStreamParserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches events lost or merged at read boundaries and line ends other than LF ignored:
    // every row is also fed one byte at a time and in pieces of 2, 3 and 7 bytes.
    void events_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<QByteArray>>("expected");
        const QByteArray a = "event: wallet\ndata: {\"coins\":1}\n\n";
        const QByteArray b = "event: wallet\ndata: {\"coins\":2}\n\n";
        QTest::newRow("two events")
            << a + b << QList<QByteArray>{"wallet={\"coins\":1}", "wallet={\"coins\":2}"};
        QTest::newRow("incomplete event waits") << a + "event: wallet\ndata: {}\n"
                                                << QList<QByteArray>{"wallet={\"coins\":1}"};
        QTest::newRow("data lines joined")
            << QByteArray("event: wallet\ndata: {\"co\ndata: ins\":3}\n\n")
            << QList<QByteArray>{"wallet={\"coins\":3}"};
        QTest::newRow("CR LF") << QByteArray("event: wallet\r\ndata: {}\r\n\r\n")
                               << QList<QByteArray>{"wallet={}"};
        QTest::newRow("CR") << QByteArray("event: wallet\rdata: {}\r\revent: x\rdata: 1\r\r")
                            << QList<QByteArray>{"wallet={}", "x=1"};
        QTest::newRow("mixed line ends")
            << QByteArray("event: wallet\r\ndata: 1\n\revent: wallet\rdata: 2\r\n\n")
            << QList<QByteArray>{"wallet=1", "wallet=2"};
        QTest::newRow("name trimmed, data not")
            << QByteArray("event:   wallet  \ndata:  {} \n\n") << QList<QByteArray>{"wallet= {} "};
        QTest::newRow("later name wins")
            << QByteArray("event: a\nevent: wallet\ndata: 1\n\n") << QList<QByteArray>{"wallet=1"};
        QTest::newRow("fields without their space ignored")
            << QByteArray("event:wallet\ndata:{}\n\n") << QList<QByteArray>{};
        QTest::newRow("comments, other fields and heartbeats")
            << QByteArray(": heartbeat\n\nid: 7\nretry: 10\nevent: wallet\ndata: 5\n\n: x\n\n")
            << QList<QByteArray>{"wallet=5"};
        QTest::newRow("capital name kept as sent")
            << QByteArray("event: Wallet\ndata: 1\n\n") << QList<QByteArray>{"Wallet=1"};
    }
    void events()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<QByteArray>, expected);
        for (const qsizetype piece :
             {stream.size(), qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7)}) {
            QCOMPARE(parseInPieces(stream, piece), expected);
        }
    }

    // Catches a CR LF pair split across two reads counting as two line ends, which would end
    // an event early.
    void crLfAcrossReads()
    {
        EventStreamParser parser;
        QList<Event> events;
        QVERIFY(parser.feed("event: wallet\r", &events));
        QVERIFY(parser.feed("\ndata: 1\r", &events));
        QVERIFY(parser.feed("\n", &events));
        QVERIFY(events.isEmpty());
        QVERIFY(parser.feed("\r\n", &events));
        QCOMPARE(summaries(events), QList<QByteArray>{"wallet=1"});
    }

    // Catches a peer growing the buffer without limit: a line that never ends, or an event
    // whose data lines never stop, fails the feed once past the cap.
    void capsPendingBytes_data()
    {
        QTest::addColumn<QByteArray>("piece");
        QTest::newRow("line without end") << QByteArray(1000, 'x');
        QTest::newRow("event without end") << QByteArray("data: " + QByteArray(994, 'x') + '\n');
    }
    void capsPendingBytes()
    {
        QFETCH(QByteArray, piece);
        EventStreamParser parser(64 * 1024);
        QList<Event> events;
        int accepted = 0;
        while (parser.feed(piece, &events) && accepted < 1000)
            ++accepted;
        QVERIFY2(accepted >= 60 && accepted < 70, QByteArray::number(accepted));
        // After the failure it starts afresh, as on a new stream.
        QVERIFY(parser.feed("event: wallet\ndata: 1\n\n", &events));
        QCOMPARE(summaries(events), QList<QByteArray>{"wallet=1"});
    }

    // Catches a cap that also counts finished events: many small events pass freely.
    void finishedEventsDoNotCount()
    {
        EventStreamParser parser(1024);
        QList<Event> events;
        for (int i = 0; i < 200; ++i)
            QVERIFY(parser.feed("event: wallet\ndata: 0123456789\n\n", &events));
        QCOMPARE(events.size(), 200);
    }
};

QTEST_GUILESS_MAIN(EventStreamParserTest)
#include "tst_eventstreamparser.moc"
