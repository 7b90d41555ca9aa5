// The Discord link against a fake of the maker's link service: a whole link through the browser,
// every way an attempt can fail ending with `busy` cleared and a text for the player, status
// replies that must not leak from one account to another, and unlinking.
#include "FakeBrowser.h"
#include "LinkRig.h"
#include "ShortRateFloorWindow.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Drives DiscordLink through whole link attempts, status refreshes and unlinking, with the link
// service, the session server and the browser all replaced by fakes. Each test builds its own
// LinkRig, sets up a failure on the rig's fakes if it needs one, calls the link object and waits
// on the statuses the rig records. Those statuses, the link's current status and the requests the
// fakes saw are then compared. Failures have to be set up before the call, and only one rig may
// live at a time because each records the log. The two port helpers show that the attempt's local
// listener is closed and provide an address that refuses connections.
bool portRefuses(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, port);
    // A time-out also makes waitForConnected return false, so the error is checked too: only an
    // active refusal shows that nobody listens.
    return !socket.waitForConnected(5000)
           && socket.error() == QAbstractSocket::ConnectionRefusedError;
}

// A port on this machine where nobody listens.
quint16 closedPort()
{
    QTcpServer closed;
    // The system picks a free port. It is read while the server still listens, and the server
    // closes when it leaves scope on return. A failed listen gives 0.
    return closed.listen(QHostAddress::LocalHost) ? closed.serverPort() : 0;
}

} // namespace

// The members live as long as the test object, so the shortened rate window holds for every row,
// while m_world is filled and emptied by the first and last slots. The rigs are locals of the
// tests and are gone before m_world is reset.
class DiscordLinkTest : public QObject
{
    Q_OBJECT

    // A trickle ends within seconds.
    ShortRateFloorWindow m_floorWindow{1200};

private Q_SLOTS:
    // The settings store's folder is fixed at its first use in a process (the instance id
    // lives there): one private world for the whole run.
    void initTestCase() { m_world.emplace(); }
    void cleanupTestCase() { m_world.reset(); }
    // The hook outlives the test that set it, and the one in authorizeAddress refers to a local
    // list, so it must be removed before another test opens an address.
    void cleanup() { Platform::setOpenUrlHook({}); }

    // Catches any step of the road breaking, and the listener staying open once it is done.
    void linksThroughTheBrowser()
    {
        LinkRig rig;
        FakeBrowser browser;
        browser.install();
        // Created before the attempt starts, so a page that finishes early is counted as well.
        QSignalSpy browserDone(&browser, &FakeBrowser::finished);
        rig.link->startLink(rig.account());
        // Waiting runs the event loop, which the fakes and the link object need to make progress;
        // 30 seconds is only the upper bound.
        QVERIFY(QTest::qWaitFor([&] { return rig.attemptEnded(); }, 30000));

        QVERIFY(rig.statuses.first().busy);
        const DiscordLinkStatus linked = rig.link->status;
        QVERIFY(linked.known && linked.linked && !linked.busy);
        QCOMPARE(linked.error, QString());
        const QJsonObject user = FakeDiscordLink::discordUser();
        QCOMPARE(linked.discordId, user.value("id"_L1).toString());
        QCOMPARE(linked.username, user.value("username"_L1).toString());
        QCOMPARE(linked.globalName, user.value("globalName"_L1).toString());
        QCOMPARE(linked.avatarUrl, user.value("avatarUrl"_L1).toString());
        QVERIFY(linked.inGuild && !linked.isBoosting);
        QCOMPARE(linked.rewards, (QStringList{u"early-supporter"_s, u"server-member"_s}));
        // The last status announced and the stored one must be the same, or a listener would show
        // something other than what the link object holds.
        QCOMPARE(rig.statuses.last(), linked);

        // The service saw a join before the OAuth start, the port as a number and a verifier
        // matching the challenge (else it would not have linked).
        QCOMPARE(rig.discord->rejections(), QStringList());
        QCOMPARE(rig.discord->completedLinks(), 1);
        QCOMPARE(rig.identity->sessions.joins().size(), 1);
        QVERIFY(rig.identity->sessions.joins().first().accepted);
        QCOMPARE(rig.discord->oauthStarts().size(), 1);
        // Read from the recorded request body, because the listener's port is chosen during the
        // attempt. A port sent as a text would fail the isDouble check below.
        const QJsonValue port = rig.discord->oauthStarts().first().value("loopbackPort"_L1);
        QVERIFY(port.isDouble());

        // The attempt can end before the browser has read its last page, so that page is waited
        // for separately.
        QTRY_COMPARE_WITH_TIMEOUT(browserDone.size(), 1, 10000);
        QCOMPARE(browser.pages().last().status, 200);
        QVERIFY(
            browser.pages().last().body.contains("<h2 style='margin:0 0 8px'>Discord Linked</h2>"));
        // Checked after the browser is done, when nothing needs the listener any more.
        QVERIFY(portRefuses(quint16(port.toInt())));
        // An empty result means that no log line held one of the rig's secrets.
        QCOMPARE(rig.log.findAny(rig.secrets()), QString());
        QVERIFY(rig.log.lines().contains(u"Halvoran DiscordLink: loopback up"_s));
    }

    void attemptOutcomes_data()
    {
        // The setup text selects a branch in attemptOutcomes, and flowTimeoutMs limits the whole
        // attempt. A new setup needs a branch there too, otherwise the row runs an ordinary
        // successful link.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("flowTimeoutMs");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("page"); // the last page the browser got; empty: none
        // Longer than the 30 seconds the test waits, so a row with this value passes only if the
        // attempt ends through its own cause and not by running out of time.
        const int longWait = 120000;
        const QByteArray linkedPage = "Discord Linked";
        const QByteArray failedPage = "Discord link didn't finish";
        QTest::newRow("link start 500") << u"start-500"_s << longWait << false
                                        << u"Failed to start Discord link"_s << QByteArray();
        QTest::newRow("session join refused")
            << u"join-403"_s << longWait << false
            << u"Mojang session check failed. Try refreshing your Microsoft account."_s
            << QByteArray();
        // A session server that was reached and kept quiet is named, not blamed on the account.
        QTest::newRow("session server silent")
            << u"join-hangs"_s << longWait << false
            << u"127.0.0.1 didn't answer in time. Try again in a moment."_s << QByteArray();
        // Only a refused session is the account's to refresh; a failing session server is named.
        QTest::newRow("session join unauthorised")
            << u"join-status-401"_s << longWait << false
            << u"Mojang session check failed. Try refreshing your Microsoft account."_s
            << QByteArray();
        // The same number goes into the row's name, its setup and the expected text: 502 gives
        // "join-status-502" and "HTTP 502".
        for (const int status : {500, 502, 504})
            QTest::addRow("session server answers %d", status)
                << u"join-status-%1"_s.arg(status) << longWait << false
                << u"127.0.0.1 answered with an error (HTTP %1). Try again in a moment."_s.arg(
                       status)
                << QByteArray();
        QTest::newRow("OAuth start 400 with a message")
            << u"oauth-400"_s << longWait << false << u"Link requests are paused."_s
            << QByteArray();
        // The error of the completing request does not settle the outcome. The service holds the
        // link, so the attempt has to end linked and without an error text.
        QTest::newRow("complete fails, the service linked anyway")
            << u"complete-fails-after-link"_s << longWait << true << QString() << linkedPage;
        // The browser is told that Discord is linked although the attempt then fails, so page and
        // status differ here, and the player learns of the failure from the status.
        QTest::newRow("complete fails without a link")
            << u"complete-fails"_s << longWait << false
            << u"Discord did not confirm the link. Try again."_s << linkedPage;
        // Nothing but the time limit can end this attempt, so it is cut to 3 seconds.
        QTest::newRow("browser never comes back")
            << u"authorize-hangs"_s << 3000 << false << u"Discord linking timed out."_s
            << QByteArray();
        QTest::newRow("request line split over two writes")
            << u"split"_s << longWait << true << QString() << linkedPage;
        // A callback with the wrong state gets the failure page but does not end the attempt,
        // which goes on until its 6 seconds are over. That is why the page and the time-out text
        // are expected together.
        QTest::newRow("wrong state is no success") << u"authorize-wrong-state"_s << 6000 << false
                                                   << u"Discord linking timed out."_s << failedPage;
        QTest::newRow("missing confirm code is no success")
            << u"authorize-no-confirm"_s << 6000 << false << u"Discord linking timed out."_s
            << failedPage;
        QTest::newRow("link service silent")
            << u"start-hangs"_s << longWait << false
            << u"The Discord link service didn't answer in time. Try again in a moment."_s
            << QByteArray();
        // The request goes to a port from closedPort, so the system's own wording, "Connection
        // refused", becomes part of the player's text.
        QTest::newRow("link service out of reach")
            << u"start-unreachable"_s << longWait << false
            << u"Couldn't reach the Discord link service: Connection refused. Check your "
               "connection and try again."_s
            << QByteArray();
        // The 1.2 s in the text matches the 1200 given to m_floorWindow; changing one means
        // changing the other.
        QTest::newRow("link service trickles")
            << u"start-trickles"_s << longWait << false
            << u"The Discord link service is too slow (under 1 KiB/s for 1.2 s). Try again in a "
               "moment."_s
            << QByteArray();
    }

    // Catches an attempt that ends without a text, shows success it did not have, or keeps
    // `busy` set so that linking is never offered again.
    void attemptOutcomes()
    {
        QFETCH(QString, setup);
        QFETCH(int, flowTimeoutMs);
        QFETCH(bool, linked);
        QFETCH(QString, error);
        QFETCH(QByteArray, page);
        // Only the rows about a silent service get a short request time-out.
        const bool silent = setup == "start-hangs"_L1 || setup == "join-hangs"_L1;
        // The request limit is 2 seconds for the silent rows and 25 for the rest. Both are below
        // the 30 seconds waited further down, so a silent service is reported before the test
        // gives up.
        LinkRig rig(testTimings(std::chrono::milliseconds(flowTimeoutMs), silent ? 2s : 25s));
        using V = FakeDiscordLink::Variant;
        // One branch at most applies to a row: it scripts the answer for a path, changes the fake
        // service's behaviour, or alters the rig's token or service address. For "join-status-502"
        // the status is the part after the second dash, 502. All of this has to happen before
        // startLink.
        if (setup == "start-500"_L1)
            rig.server.script(linkPath(BuiltinSettings::linkStartPath()),
                              {FakeReply::withStatus(500, "oops")});
        else if (setup == "start-hangs"_L1)
            rig.discord->hangRoute(FakeDiscordLink::Route::LinkStart);
        else if (setup == "start-trickles"_L1)
            rig.server.script(linkPath(BuiltinSettings::linkStartPath()),
                              {FakeReply::paced(QByteArray(64 * 1024, ' ') + "{}", 1, 100)});
        else if (setup == "start-unreachable"_L1)
            rig.environment.set("HALVORAN_SERVICES_BASE",
                                "http://127.0.0.1:" + QByteArray::number(closedPort()));
        else if (setup == "join-hangs"_L1)
            rig.server.script(u"/session/minecraft/join"_s,
                              {FakeReply::withStatus(204).withDelay(10 * 60 * 1000)});
        else if (setup == "join-403"_L1)
            rig.accessToken = u"a-token-without-session"_s;
        else if (setup.startsWith("join-status-"_L1))
            rig.server.script(u"/session/minecraft/join"_s,
                              {FakeReply::withStatus(setup.section(u'-', 2).toInt())});
        else if (setup == "oauth-400"_L1)
            rig.server.script(
                linkPath(BuiltinSettings::oauthStartPath()),
                {FakeReply::withStatus(400, R"({"message":"Link requests are paused."})")});
        else if (setup == "complete-fails-after-link"_L1)
            rig.discord->setVariant(V::CompleteFailsAfterLink);
        else if (setup == "complete-fails"_L1)
            rig.discord->setVariant(V::CompleteFails);
        else if (setup == "authorize-hangs"_L1)
            rig.discord->hangRoute(FakeDiscordLink::Route::Authorize);
        else if (setup == "authorize-wrong-state"_L1)
            rig.discord->setVariant(V::AuthorizeWrongState);
        else if (setup == "authorize-no-confirm"_L1)
            rig.discord->setVariant(V::AuthorizeNoConfirm);
        // The "split" row matches no branch above; it only changes how the browser sends its
        // request line.
        FakeBrowser browser({.splitRequestLine = setup == "split"_L1});
        browser.install();

        rig.link->startLink(rig.account());
        QVERIFY(QTest::qWaitFor([&] { return rig.attemptEnded(); }, 30000));
        QCOMPARE(rig.link->status.linked, linked);
        QCOMPARE(rig.link->status.error, error);
        // An attempt must not change its status without announcing it.
        QCOMPARE(rig.statuses.last(), rig.link->status);
        const QList<FakeBrowser::Page> pages = browser.pages();
        // An empty column is looser than "no page at all": the browser may have received
        // something, as long as it was not a successful page saying that Discord is linked.
        if (page.isEmpty()) {
            QVERIFY(pages.isEmpty() || pages.last().status != 200
                    || !pages.last().body.contains("Discord Linked"));
        } else {
            QVERIFY(!pages.isEmpty());
            QVERIFY2(pages.last().body.contains(page), pages.last().body.constData());
        }
        // Rows that fail before the OAuth start never told the service a port, so there is none to
        // probe. In the others the listener must be closed whatever the outcome was.
        if (!rig.discord->oauthStarts().isEmpty())
            QVERIFY(portRefuses(
                quint16(rig.discord->oauthStarts().first().value("loopbackPort"_L1).toInt())));
        // Holds for the failing rows as well: their failures come from the setup, and the fake
        // must not have objected to a request.
        QCOMPARE(rig.discord->rejections(), QStringList());
    }

    void authorizeAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << u"https://discord.com/oauth2/authorize?state=s"_s << true;
        // Plain http is accepted here because the host is this machine; the next row shows the
        // same scheme refused for another host.
        QTest::newRow("http to this machine while the services are redirected here")
            << u"http://127.0.0.1:9/authorize"_s << true;
        QTest::newRow("plain http elsewhere") << u"http://example.com/authorize"_s << false;
        QTest::newRow("local file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << false;
        // An empty QString is stored in the reply as an empty text, so the authorizeUrl key is
        // present with nothing in it.
        QTest::newRow("missing") << QString() << false;
    }

    // Catches the service's answer sending the browser anywhere it likes.
    void authorizeAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        LinkRig rig;
        QList<QUrl> opens;
        // Returning true reports the address as opened, so the attempt carries on without a real
        // browser. The list is captured by reference and is filled while the event loop runs.
        Platform::setOpenUrlHook([&opens](const QUrl &url) {
            opens.append(url);
            return true;
        });
        // State and session token are present in every row, so the address is the only thing that
        // differs.
        const QJsonObject reply{{"state"_L1, "s"_L1},
                                {"launcherSessionToken"_L1, "t"_L1},
                                {"authorizeUrl"_L1, address}};
        rig.server.script(linkPath(BuiltinSettings::oauthStartPath()),
                          {FakeReply::ok(QJsonDocument(reply).toJson())});
        rig.link->startLink(rig.account());
        // Polling starts once the browser step has begun, whatever was opened.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.server.requests(statusPath(rig.dashed())).isEmpty(), 20000);
        // A refused address must lead to no opening at all, and an accepted one to exactly one,
        // unchanged.
        QCOMPARE(opens, opened ? QList<QUrl>{QUrl(address)} : QList<QUrl>());
        // Even with nothing opened the attempt is still running and polling.
        QVERIFY(rig.link->status.busy);
    }

    // Catches another account's link state showing after a switch.
    void replyForAnAccountNoLongerCurrentIsDropped()
    {
        LinkRig rig;
        rig.discord->link(rig.dashed());
        // Counts finished replies on the manager, including one whose content is dropped. Waiting
        // for both makes sure the late reply has arrived before the statuses are counted;
        // otherwise the test could pass too early.
        QSignalSpy replies(&rig.manager, &QNetworkAccessManager::finished);
        // The first account's answer says "linked" but is held back for 500 ms, so it normally
        // arrives after the other account's answer, when its account is no longer current.
        rig.server.script(
            statusPath(rig.dashed()),
            {FakeReply::ok(R"({"linked":true,"discord":{"id":"1"}})").withDelay(500)});
        rig.link->refreshStatus(rig.account());
        rig.link->refreshStatus(LinkRig::otherAccount());
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, 20000);
        // The single status belongs to the second account, which the fake never linked.
        QCOMPARE(rig.statuses.size(), 1);
        QVERIFY(rig.statuses.first().known);
        QVERIFY(!rig.statuses.first().linked);
    }

    // Catches an attempt of the previous account still waiting, and ending with its time-out
    // text on the account that is current now.
    void accountSwitchEndsTheAttempt()
    {
        LinkRig rig(testTimings(2s));
        // With the authorize page hanging, the attempt can't finish by itself and is still waiting
        // when the account changes.
        rig.discord->hangRoute(FakeDiscordLink::Route::Authorize);
        FakeBrowser browser;
        browser.install();
        rig.link->startLink(rig.account());
        // The switch must come in the middle of the attempt: the OAuth start shows that the
        // listener's port is in use, and the first status request shows that polling has begun.
        QTRY_COMPARE_WITH_TIMEOUT(rig.discord->oauthStarts().size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.server.requests(statusPath(rig.dashed())).isEmpty(), 20000);
        rig.link->status = DiscordLinkStatus(); // what the window does on a switch
        rig.link->refreshStatus(LinkRig::otherAccount());
        // One status is the busy one from startLink, the other the answer for the new account.
        QTRY_COMPARE_WITH_TIMEOUT(rig.statuses.size(), 2, 20000);
        const quint16 port =
            quint16(rig.discord->oauthStarts().first().value("loopbackPort"_L1).toInt());
        QVERIFY(portRefuses(port));
        // Past the attempt's time-out nothing more is said about the other account.
        QSignalSpy later(rig.link.get(), &DiscordLink::statusChanged);
        // wait returns false when no signal arrives. Its 3 seconds outlast the attempt's limit of
        // 2, which has been running since before this point, so a forgotten timer would fire
        // within it.
        QVERIFY(!later.wait(3000));
        QCOMPARE(rig.link->status.error, QString());
        QVERIFY(!rig.link->status.busy);
    }

    // Catches a failed poll during an attempt ending it, and a failed refresh staying silent.
    void unavailableStatus()
    {
        {
            // The inner block destroys this rig before the second one is built.
            LinkRig rig;
            rig.discord->setVariant(FakeDiscordLink::Variant::StatusUnavailable);
            rig.discord->hangRoute(FakeDiscordLink::Route::Authorize);
            FakeBrowser browser;
            browser.install();
            rig.link->startLink(rig.account());
            // Three requests show that polling went on after the first failed answers.
            QTRY_VERIFY_WITH_TIMEOUT(rig.server.requests(statusPath(rig.dashed())).size() >= 3,
                                     20000);
            // The busy status is the only one announced: a failed poll says nothing while the
            // attempt runs.
            QCOMPARE(rig.statuses.size(), 1);
            QVERIFY(rig.link->status.busy);
        }
        LinkRig idle; // one rig at a time: each records the log
        idle.discord->setVariant(FakeDiscordLink::Variant::StatusUnavailable);
        idle.link->refreshStatus(idle.account());
        // Outside an attempt the same failure is reported at once, because no later poll would put
        // it right.
        QTRY_COMPARE_WITH_TIMEOUT(idle.statuses.size(), 1, 20000);
        QVERIFY(idle.link->status.known && !idle.link->status.busy);
        QCOMPARE(idle.link->status.error, u"Could not check Discord link"_s);
    }

    void refreshedStatus_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QStringList>("rewards");
        QTest::newRow("not linked") << QString() << false << QString() << QStringList();
        QTest::newRow("linked") << u"linked"_s << true << u"halvoran_tester"_s
                                << QStringList{u"early-supporter"_s, u"server-member"_s};
        // A reward that is not a text becomes an empty string and is not skipped, so "booster"
        // stays at index 2.
        QTest::newRow("mixed rewards")
            << u"status-mixed-rewards"_s << true << u"halvoran_tester"_s
            << QStringList{u"early-supporter"_s, QString(), u"booster"_s};
        QTest::newRow("linked without discord")
            << u"status-linked-without-discord"_s << true << QString() << QStringList();
    }

    // Catches the status reader losing a field or an array element's place.
    void refreshedStatus()
    {
        QFETCH(QString, variant);
        QFETCH(bool, linked);
        QFETCH(QString, username);
        QFETCH(QStringList, rewards);
        LinkRig rig;
        // An empty variant leaves the account unlinked and "linked" only links it. Any other name
        // is also applied to the fake, and QVERIFY stops the row if the fake does not take it.
        if (!variant.isEmpty()) {
            rig.discord->link(rig.dashed());
            if (variant != "linked"_L1)
                QVERIFY(rig.discord->apply(variant));
        }
        rig.link->refreshStatus(rig.account());
        // A refresh announces its result only, with no busy status before it.
        QTRY_COMPARE_WITH_TIMEOUT(rig.statuses.size(), 1, 20000);
        const DiscordLinkStatus status = rig.statuses.first();
        QVERIFY(status.known && !status.busy);
        QCOMPARE(status.linked, linked);
        QCOMPARE(status.username, username);
        QCOMPARE(status.rewards, rewards);
        QCOMPARE(status.error, QString());
    }

    // Catches an unsigned, mis-signed or wrongly typed request, and a path signed encoded.
    void statusRequestIsSigned()
    {
        LinkRig rig;
        Account odd = rig.account();
        odd.uuid = u"a b"_s; // percent-encoded in the path, signed decoded
        rig.link->refreshStatus(odd);
        QTRY_COMPARE_WITH_TIMEOUT(rig.statuses.size(), 1, 20000);
        // No rejection means that the fake found the request in order, although it then refuses
        // the account itself.
        QCOMPARE(rig.discord->rejections(), QStringList());
        const QList<FakeRequest> requests = rig.server.requests(statusPath(u"a b"_s));
        QCOMPARE(requests.size(), 1);
        const FakeRequest request = requests.first();
        QCOMPARE(request.method, QByteArray("GET"));
        // A GET has no body, so no content type may be sent.
        QCOMPARE(request.header("Content-Type"), QByteArray());
        QCOMPARE(request.header("User-Agent"), QByteArray("HalvoranLauncher/323"));
        QCOMPARE(request.header(BuiltinSettings::buildHeaderName()), QByteArray("323"));
        // For the nonce and the signature only the length is compared, 24 and 64 characters.
        QCOMPARE(request.header(BuiltinSettings::nonceHeaderName()).size(), 24);
        QCOMPARE(request.header(BuiltinSettings::signatureHeaderName()).size(), 64);
        // The service refused the odd uuid; that is a failed refresh.
        QCOMPARE(rig.link->status.error, u"Could not check Discord link"_s);
    }

    void unlinking_data()
    {
        QTest::addColumn<bool>("serviceFails");
        QTest::newRow("service unlinks") << false;
        QTest::newRow("service answers 500") << true;
    }

    // Catches a failed unlink wiping what is still true, or a good one leaving fields behind.
    void unlinking()
    {
        QFETCH(bool, serviceFails);
        LinkRig rig;
        rig.discord->link(rig.dashed());
        rig.link->refreshStatus(rig.account());
        QTRY_COMPARE_WITH_TIMEOUT(rig.statuses.size(), 1, 20000);
        QVERIFY(rig.link->status.linked);
        // The second argument switches the failure on or off, so both rows run the same steps.
        rig.discord->setVariant(FakeDiscordLink::Variant::UnlinkFails, serviceFails);
        rig.link->unlink(rig.account());
        // Read before the event loop runs again: unlink has to set busy itself and not wait for
        // the service.
        QVERIFY(rig.link->status.busy);
        // Three statuses: the refresh above, the busy one and the result.
        QTRY_COMPARE_WITH_TIMEOUT(rig.statuses.size(), 3, 20000);
        const DiscordLinkStatus after = rig.link->status;
        QVERIFY(!after.busy);
        // If the service fails, the account is still linked, so link and name stay and an error is
        // added; if it succeeds, all three are cleared.
        QCOMPARE(after.linked, serviceFails);
        QCOMPARE(after.username, serviceFails ? u"halvoran_tester"_s : QString());
        QCOMPARE(after.error, serviceFails ? u"Failed to unlink Discord."_s : QString());
        // The service's own record is compared as well, so the status can't claim an unlink that
        // never took place.
        QCOMPARE(rig.discord->isLinked(rig.dashed()), serviceFails);
    }

    void withoutAccountOrKey_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<QString>("error");
        // A refresh without an account ends without an error text, while a link attempt, which the
        // player asked for, has to explain itself.
        QTest::newRow("refresh without an account") << u"refresh-nobody"_s << true << QString();
        QTest::newRow("link without an account")
            << u"link-nobody"_s << true << u"Sign in with a Microsoft Minecraft account first."_s;
        QTest::newRow("refresh without a key")
            << u"refresh"_s << false << DiscordLink::unavailableText();
        QTest::newRow("link without a key") << u"link"_s << false << DiscordLink::unavailableText();
        QTest::newRow("unlink without a key")
            << u"unlink"_s << false << DiscordLink::unavailableText();
    }

    // Catches a request sent without an account or without a key, and a silent refusal.
    void withoutAccountOrKey()
    {
        QFETCH(QString, call);
        QFETCH(bool, withKey);
        QFETCH(QString, error);
        LinkRig rig;
        // Removed after the rig is built and before the first call, so the calls below run without
        // a signing key.
        if (!withKey)
            rig.environment.unset("HALVORAN_LINK_SIGNING_KEY");
        QCOMPARE(DiscordLink::isAvailable(), withKey);
        Account nobody = rig.account();
        // Clearing the name is enough to make the account count as none; its other fields stay
        // filled.
        nobody.name.clear();
        if (call == "refresh-nobody"_L1)
            rig.link->refreshStatus(nobody);
        else if (call == "link-nobody"_L1)
            rig.link->startLink(nobody);
        else if (call == "refresh"_L1)
            rig.link->refreshStatus(rig.account());
        else if (call == "link"_L1)
            rig.link->startLink(rig.account());
        else
            rig.link->unlink(rig.account());
        // Compared without waiting, so the refusal has to be announced inside the call itself, and
        // just once, with no busy status first.
        QCOMPARE(rig.statuses.size(), 1);
        QCOMPARE(rig.link->status.error, error);
        QVERIFY(!rig.link->status.busy && !rig.link->status.linked);
        // Gives a request that was sent by mistake a chance to reach the fake before the count is
        // compared with zero.
        QCoreApplication::processEvents();
        QCOMPARE(rig.server.requests().size(), 0);
    }

private:
    // Optional, so that the environment is set up in initTestCase and taken down in
    // cleanupTestCase, not with the test object.
    std::optional<TestEnvironment> m_world;
};

// Runs on a QCoreApplication, which supplies the event loop that sockets and timers need, without
// a display.
QTEST_GUILESS_MAIN(DiscordLinkTest)
#include "tst_discordlink.moc"
