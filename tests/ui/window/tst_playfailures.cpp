// Every stage of a Play can fail; each failure ends the attempt once, with its text on every
// channel, the Play button updated once, the task bar gone and nothing left running.
#include "FakeReply.h"
#include "FakeServer.h"
#include "IdentityFakes.h"
#include "InstanceFixtures.h"
#include "ServiceFixtures.h"
#include "WindowFixture.h"
#include "core/Instances.h"
#include "ui/widgets/StatusChip.h"
#include "ui/window/HomeWindow.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

// Runs one data-driven test that breaks a single stage of a launch and checks how the window
// reports it. Each row names a stage and a piece of the expected text; the test builds a fresh
// server, world and signed-in player, puts the stage's fault in place, presses Play and waits
// until the attempt is over. The failure text is read back from the console and then held against
// the row, the toast and the status chip.
class PlayFailuresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failures_data()
    {
        // The stage picks the fault in failures(); the message is only a fragment of the failure
        // text. The row with an empty message accepts any text that isn't empty.
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("message");
        QTest::newRow("session refresh refused") << u"refresh"_s << u"Please sign in again ("_s;
        QTest::newRow("old folder gone") << u"copy"_s << QString();
        QTest::newRow("version list 404") << u"resolve"_s << u"version list: HTTP 404"_s;
        QTest::newRow("client jar 500s") << u"install"_s << u"500"_s;
        QTest::newRow("Java runtime missing") << u"java"_s << u"404"_s;
        QTest::newRow("dry run") << u"dryrun"_s << u"dry run"_s;
        QTest::newRow("loader not supported") << u"forge"_s << u"not supported yet"_s;
    }
    void failures()
    {
        QFETCH(QString, stage);
        QFETCH(QString, message);
        FakeServer server;
        QVERIFY(server.listen());
        // Mock mode: no start-up traffic of the window's own.
        WindowFixture world({.servicesBase = server.baseUrl().toString()});
        ServiceFixtures fixtures(server, QStringLiteral(HALVORAN_SERVICE_FIXTURES));
        IdentityFakes identity(server);
        const QString old = world.environment.path(u"old"_s);
        const QString oldPack = makeOldLauncherFolder(old);
        Instances::setLegacyDir(old);

        HomeWindow window;
        Account player;
        player.uuid = u"0123456789abcdef0123456789abcdef"_s;
        player.name = u"Player"_s;
        player.accessToken = u"tok-failures"_s;
        player.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(3600);
        player.msRefreshToken = u"rt-nobody-issued"_s;

        QString selected = makeOwnInstance(u"Own Pack"_s, u"0.14.22"_s);
        // Each stage matches one branch, so a row breaks one thing only. The refresh row leaves
        // the token 30 seconds instead of an hour, which makes the attempt renew it first.
        if (stage == "refresh"_L1)
            player.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(30);
        else if (stage == "copy"_L1)
            selected = u"Pack"_s; // the pending one, whose folder goes below
        else if (stage == "forge"_L1)
            selected = u"Forged"_s;
        else if (stage == "resolve"_L1)
            server.handle(u"/mc/game/version_manifest_v2.json"_s,
                                [](const FakeRequest &) { return FakeReply::withStatus(404); });
        else if (stage == "install"_L1)
            server.handle(u"/v1/objects/1.20.1/client.jar"_s,
                                [](const FakeRequest &) { return FakeReply::withStatus(500); });
        else if (stage == "java"_L1)
            server.handle(u"/v1/products/java-runtime/all.json"_s,
                                [](const FakeRequest &) { return FakeReply::withStatus(404); });
        else if (stage == "dryrun"_L1)
            world.environment.set("HALVORAN_DRYRUN_LAUNCH", "1");
        window.accountsController().adoptRefreshed(player);
        window.selectInstance(selected, false);
        QCOMPARE(window.selectedInstance().id, selected);
        // Removed only after the selection was checked, so it is the press that meets the missing
        // folder.
        if (stage == "copy"_L1)
            QVERIFY(QDir(oldPack).removeRecursively());

        const Account before = window.account();
        // Attached after the selection, so that only signals from the press onwards are counted.
        QSignalSpy buttonUpdates(&window.play(), &PlayController::runStateChanged);
        window.onPlay();
        QVERIFY(QTest::qWaitFor([&] { return !window.play().isLaunching(); }, 120000));
        // The button took the attempt's look once and went back once.
        QCOMPARE(buttonUpdates.count(), 2);
        const QString text = window.console().document()->toPlainText();
        QCOMPARE(text.count(u"Launch failed: "_s), 1);
        // Skips the 15 characters of the prefix and stops at the end of the line: "Launch failed:
        // dry run" gives "dry run".
        const QString failure =
            text.mid(text.indexOf(u"Launch failed: "_s) + 15).section(u'\n', 0, 0);
        QVERIFY2(!failure.isEmpty() && failure.contains(message), qPrintable(failure));
        // A text naming a web address reaches the toast in its general wording.
        const bool general = failure.contains(u"http"_s);
        // The search for "http" is case-sensitive, so a text that only says "HTTP 404" still
        // reaches the toast word for word.
        QCOMPARE(window.status().toast()->text(),
                 general ? u"Something went wrong. Try again."_s : failure);
        // The chip has room for 40 characters: a longer failure is replaced by the short label, a
        // shorter one shows as it is.
        if (failure.size() > 40)
            QCOMPARE(window.status().chip()->text(), u"Launch failed"_s);
        else if (!general)
            QCOMPARE(window.status().chip()->text(), failure);
        QVERIFY(window.status().taskBar()->isHidden());
        QVERIFY(window.games().runs().isEmpty());
        QVERIFY(!window.play().isInstanceRunning(selected));
        QCOMPARE(window.account().accessToken, before.accessToken); // a failed refresh changes nothing
        // The old folder is set through a static call, so it would otherwise outlast this row's
        // world.
        Instances::setLegacyDir(QString());
    }
};

QTEST_MAIN(PlayFailuresTest)
#include "tst_playfailures.moc"
