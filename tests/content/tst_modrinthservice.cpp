#include "ModrinthRig.h"

#include <QJsonArray>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

class ModrinthServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Query values arrive as typed, whatever characters they hold, and pages follow the offset.
    void searchSendsDecodableValuesAndPages()
    {
        ModrinthRig rig;
        for (int i = 0; i < 25; ++i)
            rig.modrinth.addProject({{u"id"_s, u"p%1"_s.arg(i)},
                                     {u"slug"_s, u"c++ & more %1"_s.arg(i)},
                                     {u"title"_s, u"Title %1"_s.arg(i)},
                                     {u"project_type"_s, u"mod"_s}});
        const QString facets = uR"([["project_type:mod"]])"_s;
        QJsonObject reply;
        bool answered = false;
        rig.service.search(u"c++ & more"_s, facets, u"relevance"_s, 20,
                           [&](bool ok, const QJsonObject &body) {
                               QVERIFY(ok);
                               reply = body;
                               answered = true;
                           });
        QTRY_VERIFY(answered);
        const FakeModrinth::Call call = rig.modrinth.calls(u"/search"_s).constFirst();
        QCOMPARE(call.query.value(u"query"_s), u"c++ & more"_s);
        QCOMPARE(call.query.value(u"facets"_s), facets);
        QCOMPARE(call.query.value(u"limit"_s), u"20"_s);
        QCOMPARE(reply.value("total_hits"_L1).toInt(), 25);
        QCOMPARE(reply.value("hits"_L1).toArray().size(), 5);
    }

    void projectVersionsFilterAsAsked()
    {
        ModrinthRig rig;
        rig.modrinth.addVersion(u"lithium"_s, u"old"_s, u"0.1"_s, u"l-0.1.jar"_s, "old",
                                {u"fabric"_s}, {u"1.20.1"_s});
        rig.modrinth.addVersion(u"lithium"_s, u"new"_s, u"0.2"_s, u"l-0.2.jar"_s, "new",
                                {u"fabric"_s}, {u"1.21.11"_s});
        QJsonArray versions;
        bool answered = false;
        rig.service.projectVersions(u"lithium"_s, {u"fabric"_s}, u"1.20.1"_s,
                                    [&](bool ok, const QJsonArray &body) {
                                        QVERIFY(ok);
                                        versions = body;
                                        answered = true;
                                    });
        QTRY_VERIFY(answered);
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions.first().toObject().value("id"_L1).toString(), u"old"_s);
        const FakeModrinth::Call call = rig.modrinth.calls().constFirst();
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
        QTest::newRow("encoded slash") << u"a%2Fb"_s << false;
        QTest::newRow("blank") << u"a b"_s << false;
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
        if (accepted)
            QCOMPARE(page.toString(), ModrinthService::projectPage(u"mod"_s, u"x"_s)
                                          .toString()
                                          .chopped(1) + text);
        QVERIFY(ModrinthService::projectPage(u"mod/../x"_s, u"sodium"_s).isEmpty());

        bool answered = false;
        rig.service.projectVersions(text, {u"fabric"_s}, QString(),
                                    [&](bool ok, const QJsonArray &) {
                                        QCOMPARE(ok, accepted);
                                        answered = true;
                                    });
        QVERIFY(!answered);
        QTRY_VERIFY(answered);
        QCOMPARE(rig.modrinth.calls().size(), accepted ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(ModrinthServiceTest)
#include "tst_modrinthservice.moc"
