// The link status reader: what the window shows of a Discord link comes only from here, so a
// field must never survive from an earlier status when the service no longer reports it.
#include "services/DiscordLinkStatus.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks parseLinkStatus, which writes a service reply into an existing DiscordLinkStatus. Every
// row starts from a status whose fields are filled with old values, parses its JSON over it and
// compares the result, so a field the parser forgets to reset shows up as "old" or true. A field
// added to the status should be filled in here as well, or a leftover of it would go unnoticed.
DiscordLinkStatus earlierLinkedStatus()
{
    DiscordLinkStatus status;
    status.linked = true;
    status.busy = true;
    status.discordId = u"old"_s;
    status.username = u"old"_s;
    status.globalName = u"old"_s;
    status.avatarUrl = u"https://old"_s;
    status.inGuild = true;
    status.isBoosting = true;
    status.rewards = {u"old"_s};
    status.error = u"old error"_s;
    return status;
}

} // namespace

class DiscordLinkStatusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("username");
        QTest::addColumn<bool>("inGuild");
        QTest::addColumn<QStringList>("rewards");
        QTest::newRow("full") << QByteArray(
            R"({"linked":true,"discord":{"id":"1","username":"u",)"
            R"("globalName":"G","avatarUrl":"https://a","inGuild":true,)"
            R"("isBoosting":true,"rewards":["a","b"]}})")
                              << true << u"u"_s << true << QStringList{u"a"_s, u"b"_s};
        // The number 7 becomes an empty string in the middle, so "b" keeps index 2 and the list
        // keeps its length of three.
        QTest::newRow("reward that is not a text keeps its place")
            << QByteArray(R"({"linked":true,"discord":{"username":"u","rewards":["a",7,"b"]}})")
            << true << u"u"_s << false << QStringList{u"a"_s, QString(), u"b"_s};
        QTest::newRow("linked without discord")
            << QByteArray(R"({"linked":true})") << true << QString() << false << QStringList();
        QTest::newRow("linked with an empty discord")
            << QByteArray(R"({"linked":true,"discord":{}})") << true << QString() << false
            << QStringList();
        // The discord object is read only when linked is true; the name and the guild flag in this
        // reply must not get through.
        QTest::newRow("not linked ignores a discord object")
            << QByteArray(R"({"linked":false,"discord":{"username":"u","inGuild":true}})") << false
            << QString() << false << QStringList();
        // A member of the wrong type reads as its empty value and does not spoil the rest: the
        // reply still counts as linked.
        QTest::newRow("members of the wrong type") << QByteArray(
            R"({"linked":true,"discord":{"username":5,"inGuild":"yes","rewards":"a"}})")
                                                   << true << QString() << false << QStringList();
        // Only a JSON true counts; the text "true" reads as false.
        QTest::newRow("linked as a text is not linked")
            << QByteArray(R"({"linked":"true","discord":{"username":"u"}})") << false << QString()
            << false << QStringList();
        QTest::newRow("not JSON reads as an empty object")
            << QByteArray("<html>") << false << QString() << false << QStringList();
    }

    void parsing()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, linked);
        QFETCH(QString, username);
        QFETCH(bool, inGuild);
        QFETCH(QStringList, rewards);
        DiscordLinkStatus status = earlierLinkedStatus();
        // Bytes that are not JSON give a null document, whose object() is empty, so the parser
        // sees a reply without members and has to clear everything.
        parseLinkStatus(QJsonDocument::fromJson(json).object(), status);
        // The starting status never sets this field, while busy and the error text start filled
        // and must be cleared even by an unreadable reply.
        QVERIFY(status.known);
        QVERIFY(!status.busy);
        QCOMPARE(status.error, QString());
        QCOMPARE(status.linked, linked);
        QCOMPARE(status.username, username);
        QCOMPARE(status.inGuild, inGuild);
        QCOMPARE(status.rewards, rewards);
        // In these rows an empty username goes with a reply that gives no usable Discord details,
        // so the remaining fields must have lost their old values too. A new row with an id but no
        // username would not fit this check.
        if (username.isEmpty()) {
            QCOMPARE(status.discordId, QString());
            QCOMPARE(status.globalName, QString());
            QCOMPARE(status.avatarUrl, QString());
            QVERIFY(!status.isBoosting);
        }
    }
};

QTEST_GUILESS_MAIN(DiscordLinkStatusTest)
#include "tst_discordlinkstatus.moc"
