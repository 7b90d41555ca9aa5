// The words the player reads for a failed request: each kind of outcome has one wording, whatever
// the road, and each names the service the player knows, in its place in the sentence.
#include "net/OutcomeWords.h"
#include "net/RateFloorWatch.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(RequestOutcome::Kind)
Q_DECLARE_METATYPE(OutcomeWords::Detail)

class OutcomeWordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a kind worded as another (a server's error as out of reach), a service named in
    // the wrong form ("the Halvoran store" opening a sentence), a reason dropped where it was
    // asked for or added where it was not, and advice that sends the player to check a line
    // that works.
    void words_data()
    {
        QTest::addColumn<RequestOutcome::Kind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("service"); // "store": the Halvoran store, in both forms
        QTest::addColumn<OutcomeWords::Detail>("detail");
        QTest::addColumn<QString>("sentence");

        using Kind = RequestOutcome::Kind;
        using Detail = OutcomeWords::Detail;
        const QString host = u"127.0.0.1"_s;
        const QString modrinth = u"Modrinth"_s;
        const QString store = u"store"_s;
        const QString later = u"Try again in a moment."_s;
        const QString checkLine = u"Check your connection and try again."_s;
        const QString slow = RateFloorWatch::tooSlowText(30000);

        QTest::newRow("error answer, host")
            << Kind::Answered << 500 << u"HTTP 500"_s << host << Detail::WithReason
            << u"127.0.0.1 answered with an error (HTTP 500). "_s + later;
        QTest::newRow("error answer, Modrinth")
            << Kind::Answered << 404 << u"HTTP 404"_s << modrinth << Detail::Brief
            << u"Modrinth answered with an error. "_s + later;
        QTest::newRow("error answer, store")
            << Kind::Answered << 500 << u"HTTP 500"_s << store << Detail::Brief
            << u"The Halvoran store answered with an error. "_s + later;
        QTest::newRow("busy, host")
            << Kind::Busy << 503 << u"HTTP 503"_s << host << Detail::WithReason
            << u"127.0.0.1 is busy (HTTP 503). "_s + later;
        QTest::newRow("busy, store") << Kind::Busy << 429 << u"HTTP 429"_s << store << Detail::Brief
                                     << u"The Halvoran store is busy. "_s + later;
        QTest::newRow("too slow, host")
            << Kind::TooSlow << 200 << slow << host << Detail::WithReason
            << u"127.0.0.1 is "_s + slow + u". "_s + later;
        QTest::newRow("too slow, Modrinth") << Kind::TooSlow << 200 << slow << modrinth
                                            << Detail::Brief << u"Modrinth is too slow. "_s + later;
        QTest::newRow("no answer in time, host")
            << Kind::NoAnswerInTime << 0 << u"timed out"_s << host << Detail::WithReason
            << u"127.0.0.1 didn't answer in time. "_s + later;
        QTest::newRow("no answer in time, store")
            << Kind::NoAnswerInTime << 0 << u"timed out"_s << store << Detail::Brief
            << u"The Halvoran store didn't answer in time. "_s + later;
        QTest::newRow("not reached, host")
            << Kind::NotReached << 0 << u"Connection refused"_s << host << Detail::WithReason
            << u"Couldn't reach 127.0.0.1: Connection refused. "_s + checkLine;
        QTest::newRow("not reached, store")
            << Kind::NotReached << 0 << u"Connection refused"_s << store << Detail::Brief
            << u"Couldn't reach the Halvoran store. "_s + checkLine;
        QTest::newRow("cut off, host")
            << Kind::CutOff << 200 << u"Connection closed"_s << host << Detail::WithReason
            << u"The connection to 127.0.0.1 broke: Connection closed. "_s + checkLine;
        QTest::newRow("cut off, Modrinth")
            << Kind::CutOff << 0 << u"Connection closed"_s << modrinth << Detail::Brief
            << u"The connection to Modrinth broke. "_s + checkLine;
        // Never asked again, so no advice to try again: the same answer would come.
        QTest::newRow("too large, host")
            << Kind::TooLarge << 200 << u"too large (over 16 MiB)"_s << host << Detail::WithReason
            << u"The answer from 127.0.0.1 is too large (over 16 MiB)."_s;
        QTest::newRow("too large, Modrinth")
            << Kind::TooLarge << 200 << u"too large (over 32 MiB)"_s << modrinth << Detail::Brief
            << u"The answer from Modrinth is too large."_s;
    }
    void words()
    {
        QFETCH(RequestOutcome::Kind, kind);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QFETCH(QString, service);
        QFETCH(OutcomeWords::Detail, detail);
        QFETCH(QString, sentence);

        RequestOutcome outcome;
        outcome.kind = kind;
        outcome.status = status;
        outcome.error = kind == RequestOutcome::Kind::Answered || kind == RequestOutcome::Kind::Busy
                            ? QNetworkReply::InternalServerError
                            : QNetworkReply::UnknownNetworkError;
        outcome.host = u"127.0.0.1"_s;
        outcome.reason = reason;
        const OutcomeWords::Service named =
            service == "store"_L1
                ? OutcomeWords::Service{u"the Halvoran store"_s, u"The Halvoran store"_s}
                : OutcomeWords::Service{service};
        QCOMPARE(OutcomeWords::sentence(outcome, named, detail), sentence);
        // The line while it is asked again says the same, briefly.
        const QString brief = OutcomeWords::what(outcome, named, OutcomeWords::Detail::Brief);
        QVERIFY2(sentence.startsWith(brief), qPrintable(brief));
        QCOMPARE(OutcomeWords::retrying(outcome, named), brief + u". Trying again…"_s);
        if (service == "127.0.0.1"_L1)
            QCOMPARE(outcome.hostText(), OutcomeWords::what(outcome, named, detail));
    }

    // A request that got its answer has nothing to be told.
    void successHasNoWords()
    {
        RequestOutcome answered;
        answered.status = 200;
        QVERIFY(OutcomeWords::what(answered, {u"Modrinth"_s}, OutcomeWords::Detail::WithReason)
                    .isEmpty());
    }
};

QTEST_GUILESS_MAIN(OutcomeWordsTest)
#include "tst_outcomewords.moc"
