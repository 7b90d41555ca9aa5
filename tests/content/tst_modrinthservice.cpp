/*
 * Runs the Modrinth client's search, version listing, identifier check and page links against a
 * fake server. Each test function builds its own ModrinthRig, fills it with projects, versions or
 * scripted replies, then starts a request. Answers come through callbacks, so a test captures the
 * result in locals and spins the event loop with QTRY_VERIFY before it reads them or the calls the
 * fake recorded. Slots ending in _data fill a table, and Qt Test runs the slot of the same name
 * once per row.
 */
#include "ModrinthRig.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <optional>

using namespace Qt::StringLiterals;

class ModrinthServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Query values arrive as typed, whatever characters they hold, and pages follow the offset.
    void searchSendsDecodableValuesAndPages()
    {
        ModrinthRig rig;
        // 25 projects with an offset of 20 leave a short second page of 5. The slug and the query
        // hold a plus, an ampersand and blanks: unescaped, an ampersand would split the value and
        // a plus could be decoded as a blank.
        for (int i = 0; i < 25; ++i)
            rig.modrinth.addProject({{u"id"_s, u"p%1"_s.arg(i)},
                                     {u"slug"_s, u"c++ & more %1"_s.arg(i)},
                                     {u"title"_s, u"Title %1"_s.arg(i)},
                                     {u"project_type"_s, u"mod"_s}});
        const QString facets = uR"([["project_type:mod"]])"_s;
        QJsonObject reply;
        bool answered = false;
        rig.service.search(u"c++ & more"_s, facets, u"relevance"_s, 20,
                           [&](const RequestOutcome &outcome, const QJsonObject &body) {
                               // A failed QVERIFY returns from the lambda only, so the flag is set
                               // last: it stays false and the wait below fails too.
                               QVERIFY(outcome.succeeded());
                               reply = body;
                               answered = true;
                           });
        QTRY_VERIFY(answered);
        const FakeModrinth::Call call = rig.modrinth.calls(u"/search"_s).constFirst();
        QCOMPARE(call.query.value(u"query"_s), u"c++ & more"_s);
        QCOMPARE(call.query.value(u"facets"_s), facets);
        QCOMPARE(call.query.value(u"limit"_s), u"20"_s);
        // The total counts all matches, whatever the page, while the hits hold just what is left
        // after the offset: 25 - 20 = 5.
        QCOMPARE(reply.value("total_hits"_L1).toInt(), 25);
        QCOMPARE(reply.value("hits"_L1).toArray().size(), 5);
    }

    // Catches a busy, slow or silent Modrinth told as one that can't be reached ("Check your
    // connection"): a search that failed for good tells how its last attempt ended.
    void failedSearchTellsHowItEnded_data()
    {
        using Kind = RequestOutcome::Kind;
        QTest::addColumn<QString>("answer");
        // The enum travels as int. QTEST looks the column up by the type of its first argument, so
        // the cast there has to match this one.
        QTest::addColumn<int>("kind");
        QTest::newRow("503") << u"503"_s << int(Kind::Busy);
        QTest::newRow("429") << u"429"_s << int(Kind::Busy);
        // A refusal is still a complete answer, so it must not be mixed up with the busy replies
        // 503 and 429, though none of the three succeeds.
        QTest::newRow("404") << u"404"_s << int(Kind::Answered);
        // Here bytes do arrive, only too slowly; in the next row nothing comes at all. The two
        // must end in different kinds.
        QTest::newRow("trickle") << u"trickle"_s << int(Kind::TooSlow);
        QTest::newRow("no answer") << u"silent"_s << int(Kind::NoAnswerInTime);
        QTest::newRow("connection closed") << u"closed"_s << int(Kind::CutOff);
        QTest::newRow("nothing listens") << u"unreached"_s << int(Kind::NotReached);
    }
    void failedSearchTellsHowItEnded()
    {
        QFETCH(QString, answer);
        ModrinthRig rig;
        rig.shortenLimits();
        const QHash<QString, FakeReply> answers{
            {u"503"_s, FakeReply::withStatus(503)},
            {u"429"_s, FakeReply::withStatus(429)},
            {u"404"_s, FakeReply::withStatus(404)},
            {u"trickle"_s, FakeReply::paced(QByteArray(5000, '{'), 1, 50)},
            {u"silent"_s, FakeReply::neverAnswer()},
            {u"closed"_s, FakeReply::closeWithoutAnswer()},
        };
        // This row has no entry in the table of replies, because no server is to answer it. Any
        // other new row needs one, or a default-built reply would be scripted.
        if (answer == "unreached"_L1)
            rig.servicesUnreachable();
        else // Plenty: the network layer tries a closed connection again on its own.
            rig.server.script(u"/modrinth/v2/search"_s,
                              QList<FakeReply>(20, answers.value(answer)));
        // Empty means the callback has not run yet, which no RequestOutcome value has to stand
        // for.
        std::optional<RequestOutcome> outcome;
        rig.service.search(u"x"_s, {}, u"relevance"_s, 0,
                           [&](const RequestOutcome &end, const QJsonObject &) { outcome = end; });
        // The callback reports the last attempt, so the wait must outlast all the attempts before
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 30000);
        QVERIFY(!outcome->succeeded());
        QTEST(int(outcome->kind), "kind");
    }

    void projectVersionsFilterAsAsked()
    {
        ModrinthRig rig;
        // Both versions share project and loader and differ only in the game version, so a dropped
        // game version filter would return two entries instead of one.
        rig.modrinth.addVersion(u"lithium"_s, u"old"_s, u"0.1"_s, u"l-0.1.jar"_s, "old",
                                {u"fabric"_s}, {u"1.20.1"_s});
        rig.modrinth.addVersion(u"lithium"_s, u"new"_s, u"0.2"_s, u"l-0.2.jar"_s, "new",
                                {u"fabric"_s}, {u"1.21.11"_s});
        QJsonArray versions;
        bool answered = false;
        rig.service.projectVersions(u"lithium"_s, {u"fabric"_s}, u"1.20.1"_s,
                                    [&](const RequestOutcome &outcome, const QJsonArray &body) {
                                        QVERIFY(outcome.succeeded());
                                        versions = body;
                                        answered = true;
                                    });
        QTRY_VERIFY(answered);
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions.first().toObject().value("id"_L1).toString(), u"old"_s);
        const FakeModrinth::Call call = rig.modrinth.calls().constFirst();
        // Even a single value is sent as a JSON array, without blanks.
        QCOMPARE(call.query.value(u"loaders"_s), uR"(["fabric"])"_s);
        QCOMPARE(call.query.value(u"game_versions"_s), uR"(["1.20.1"])"_s);
    }

    // Ids and slugs come from search hits: anything but plain identifiers could reach another
    // path of the API or another page of the site.
    void identifiersAreChecked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("slug") << u"fabric-api"_s << true;
        QTest::newRow("id") << u"P7dR8mSH"_s << true;
        QTest::newRow("underscore") << u"mod_menu"_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("parent folder") << u"../admin"_s << false;
        QTest::newRow("slash") << u"a/b"_s << false;
        QTest::newRow("query") << u"a?b=1"_s << false;
        // A percent sign is refused as such: decoded further on, %2F would become the slash
        // refused above.
        QTest::newRow("encoded slash") << u"a%2Fb"_s << false;
        QTest::newRow("blank") << u"a b"_s << false;
        // Unicode counts this as a letter, so a check that accepts letters of any script would
        // wrongly let it through.
        QTest::newRow("non-ASCII letter") << u"caf\u00e9"_s << false;
    }

    void identifiersAreChecked()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(ModrinthService::isIdentifier(text), accepted);
        ModrinthRig rig;
        const QUrl page = ModrinthService::projectPage(u"mod"_s, text);
        QCOMPARE(page.isEmpty(), !accepted);
        // The prefix comes from a page with the one-letter slug x: chopping that letter and adding
        // the text gives the expected address, without spelling out the site here.
        if (accepted)
            QCOMPARE(page.toString(),
                     ModrinthService::projectPage(u"mod"_s, u"x"_s).toString().chopped(1) + text);
        // The project type is part of the path as well, so a bad one gives an empty address even
        // with a good slug.
        QVERIFY(ModrinthService::projectPage(u"mod/../x"_s, u"sodium"_s).isEmpty());

        bool answered = false;
        rig.service.projectVersions(text, {u"fabric"_s}, QString(),
                                    [&](const RequestOutcome &outcome, const QJsonArray &) {
                                        QCOMPARE(outcome.succeeded(), accepted);
                                        answered = true;
                                    });
        // Nothing has spun the event loop yet, so the callback must not have run. Refused
        // identifiers have to keep to this too: callers may rely on the call returning before the
        // answer.
        QVERIFY(!answered);
        QTRY_VERIFY(answered);
        // A refused identifier must fail without a request being sent. The rig holds no versions,
        // so success for an accepted one means the request went through, not that something was
        // found.
        QCOMPARE(rig.modrinth.calls().size(), accepted ? 1 : 0);
    }
};

// The guiless main still provides an event loop, which the waits need, but no display. The moc
// include has to follow because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(ModrinthServiceTest)
#include "tst_modrinthservice.moc"
