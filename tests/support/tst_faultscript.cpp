// Fault rules are how a shell reproduces a broken server: a rule that parses to something else
// than it says, or a fault that does not reach the wire as described, makes such a check lie.
#include "FakeServer.h"
#include "FaultScript.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Parses fault rules and then watches their effect through a real HTTP connection. Rules that are
// wrong must be refused with a message naming them; good ones are installed as the server's answer
// filter, which sees each request together with the answer the route would give. Each request is
// reduced to an outcome of status, network error and body, and those outcomes are compared with
// the rows. init() gives each row a new server with the same two routes, so no filter or use count
// carries over.
struct Outcome {
    // Stays 0 when no HTTP status arrived, since a missing attribute converts to 0.
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
};

} // namespace

class FaultScriptTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
        m_server->serve(u"/objects/ab/abcd"_s, FakeReply::ok(m_body));
        m_server->serve(u"/other.json"_s, FakeReply::ok(m_body));
    }

    void badRulesAreRefusedByName_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("error");
        QTest::newRow("no action") << u"/x"_s << u"expected PATTERN=ACTION"_s;
        QTest::newRow("relative pattern") << u"x=reset"_s << u"expected PATTERN=ACTION"_s;
        QTest::newRow("unknown action") << u"/x=explode"_s << u"unknown action \"explode\""_s;
        QTest::newRow("status without number") << u"/x=status"_s << u"status needs a number"_s;
        // 999 is a whole number but lies above 599, so the range is tested apart from the number
        // format.
        QTest::newRow("status out of range")
            << u"/x=status:999"_s << u"status takes a whole number from 100 to 599"_s;
        QTest::newRow("negative delay") << u"/x=delay:-5"_s << u"delay takes a whole number"_s;
        QTest::newRow("zero times") << u"/x=reset,times:0"_s << u"times takes a whole number"_s;
        QTest::newRow("value on a plain action") << u"/x=reset:3"_s << u"reset takes no value"_s;
        // A status and a hang each decide the whole answer, so one rule cannot hold both.
        QTest::newRow("two answers") << u"/x=status:503,hang"_s << u"only one of"_s;
        QTest::newRow("cut twice") << u"/x=truncate:5,stall:9"_s << u"exclude each other"_s;
        // times only limits how often a fault applies; without a fault beside it the rule would do
        // nothing.
        QTest::newRow("only a count") << u"/x=times:2"_s << u"no fault to apply"_s;
    }

    void badRulesAreRefusedByName()
    {
        QFETCH(QString, rule);
        QFETCH(QString, error);
        QString message;
        // The bad rule comes second, after a good one, so the whole list must be refused and the
        // message must quote the bad rule rather than the first.
        QVERIFY(!FaultScript::parse({u"/fine=reset"_s, rule}, &message));
        QVERIFY2(message.startsWith(u"fault rule \""_s + rule + u"\": "_s), qPrintable(message));
        QVERIFY2(message.contains(error), qPrintable(message));
    }

    // Each action as a client sees it, through a real connection.
    void faultsReachTheWire_data()
    {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QList<int>>("statuses"); // per request to /objects/ab/abcd; 0: no answer
        QTest::addColumn<int>("error");           // QNetworkReply::NetworkError of the first
        QTest::addColumn<QString>("body");        // of the first: "whole", "inverted", "cut"

        // The rule is used up by the first three requests, so the fourth falls through to the
        // route and gets 200.
        QTest::newRow("status three times, then the route")
            << QStringList{u"/objects/*=status:503,times:3"_s} << QList{503, 503, 503, 200}
            << int(QNetworkReply::ServiceUnavailableError) << u"empty"_s;
        // The status line arrives before the cut, so the status is still 200 while the error
        // reports the early close and 1000 of the 10000 bytes are kept. The pattern is split into
        // two literals because a double question mark followed by a slash is a trigraph for a
        // backslash where trigraphs are enabled.
        QTest::newRow("truncated body")
            << QStringList{u"/objects/?" "?/*=truncate:1000"_s} << QList{200, 200}
            << int(QNetworkReply::RemoteHostClosedError) << u"cut"_s;
        QTest::newRow("wrong bytes") << QStringList{u"/*=wrong-bytes"_s} << QList{200}
                                     << int(QNetworkReply::NoError) << u"inverted"_s;
        // (The network layer quietly sends a request again once when the connection ends
        // without an answer, so these rules hold for every request.)
        QTest::newRow("reset") << QStringList{u"/objects/*=reset"_s} << QList{0}
                               << int(QNetworkReply::RemoteHostClosedError) << u"empty"_s;
        QTest::newRow("closed without answer")
            << QStringList{u"/objects/*=close"_s} << QList{0}
            << int(QNetworkReply::RemoteHostClosedError) << u"empty"_s;
        // Both patterns match; the first request uses up the 429 rule and the second gets the 500.
        // Qt has no error code of its own for 429 and reports UnknownContentError.
        QTest::newRow("first matching rule with uses left wins")
            << QStringList{u"/objects/*=status:429,times:1"_s, u"/objects/*=status:500"_s}
            << QList{429, 500} << int(QNetworkReply::UnknownContentError) << u"empty"_s;
        QTest::newRow("other paths untouched")
            << QStringList{u"/other*=status:500"_s} << QList{200} << int(QNetworkReply::NoError)
            << u"whole"_s;
    }

    void faultsReachTheWire()
    {
        QFETCH(QStringList, rules);
        QFETCH(QList<int>, statuses);
        install(rules);
        QList<Outcome> outcomes;
        for (qsizetype i = 0; i < statuses.size(); ++i)
            outcomes.append(fetch(2000));
        for (qsizetype i = 0; i < statuses.size(); ++i)
            QCOMPARE(outcomes[i].status, statuses[i]);
        // QTEST compares with the row's column of that name, here the error of the first request
        // only.
        QTEST(int(outcomes.first().error), "error");
        QFETCH(QString, body);
        QByteArray inverted = m_body;
        // Wrong bytes means each byte inverted with the length kept, for example 0x61 becomes
        // 0x9E.
        for (char &byte : inverted)
            byte = static_cast<char>(~byte);
        const QByteArray expected = body == "whole"_L1      ? m_body
                                    : body == "inverted"_L1 ? inverted
                                    : body == "cut"_L1      ? m_body.left(1000)
                                                            : QByteArray();
        QCOMPARE(outcomes.first().body, expected);
    }

    // Time faults: a delay holds the answer back, a hang never gives one.
    void delayAndHang()
    {
        install({u"/objects/*=delay:700,times:1"_s, u"/other.json=hang"_s});
        QElapsedTimer clock;
        clock.start();
        // The client's limit of 5000 ms is well above the delay of 700 ms, so the held answer
        // still arrives whole.
        QCOMPARE(fetch(5000).status, 200);
        QVERIFY2(clock.elapsed() >= 700, qPrintable(QString::number(clock.elapsed())));

        const Outcome hung = fetch(1500, u"/other.json"_s);
        QCOMPARE(hung.status, 0);
        QCOMPARE(hung.error, QNetworkReply::OperationCanceledError); // the transfer time-out
    }

private:
    void install(const QStringList &rules)
    {
        QString error;
        auto script = FaultScript::parse(rules, &error);
        QVERIFY2(script, qPrintable(error));
        // The filter outlives this function, so it shares ownership of the script; copies of the
        // lambda also work on one script, which keeps the count of uses in one place.
        auto shared = std::make_shared<FaultScript>(std::move(*script));
        m_server->setAnswerFilter([shared](const FakeRequest &request, const FakeReply &answer) {
            return shared->apply(request, answer);
        });
    }

    // Sends one request and waits for its end, so a row's requests reach the server strictly one
    // after another and use up rules in order.
    Outcome fetch(int timeoutMs, const QString &path = u"/objects/ab/abcd"_s)
    {
        QNetworkRequest request(m_server->url(path));
        request.setTransferTimeout(timeoutMs);
        std::unique_ptr<QNetworkReply> reply(m_manager.get(request));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // The wait is five seconds longer than the transfer time-out, so a hanging request is
        // ended by the network layer and its error can be read.
        if (!finished.wait(timeoutMs + 5000))
            return {};
        // An aborted reply is already closed, and reading a closed device only gives a warning, so
        // its body counts as empty.
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->error(), reply->isOpen() ? reply->readAll() : QByteArray()};
    }

    // 10000 bytes, far more than the 1000 that the truncation row keeps, so a cut body cannot pass
    // for a whole one.
    const QByteArray m_body = QByteArray(5000, 'a') + QByteArray(5000, 'b');
    std::unique_ptr<FakeServer> m_server;
    QNetworkAccessManager m_manager;
};

QTEST_GUILESS_MAIN(FaultScriptTest)
#include "tst_faultscript.moc"
