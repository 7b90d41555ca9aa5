#include "FakeServer.h"
#include "LogCapture.h"
#include "WindowFixture.h"
#include "core/BuiltinSettings.h"
#include "ui/logic/RunningGame.h"
#include "ui/logic/Updater.h"
#include "ui/widgets/UpdateDialog.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/UpdateController.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An updater the test steers: it says what it is asked and emits what the test tells it to.
class FakeUpdater : public Updater
{
public:
    void checkNow() override { ++checks; }
    bool isUpdateAvailable() const override { return available; }
    void install() override { ++installs; }

    bool available = false;
    int checks = 0;
    int installs = 0;
};

// A shown window in mock mode (no request leaves it) over a private data folder, with the
// update switch as the row asks.
struct WindowRig {
    WindowFixture fixture;
    std::unique_ptr<HomeWindow> window;
    FakeUpdater updater;

    explicit WindowRig(const QByteArray &forceUpdate = {})
    {
        fixture.environment.set("HALVORAN_FORCE_UPDATE", forceUpdate);
        window = std::make_unique<HomeWindow>();
        window->show();
    }

    bool pillShown() const { return window->updates().pill()->isVisible(); }
    bool dialogShown() const { return window->updates().dialog() && window->updates().dialog()->isVisible(); }
    QString toast() const
    {
        return window->status().toast()->isVisible() ? window->status().toast()->text() : QString();
    }
    UpdateDialog *dialog() const { return window->updates().dialog(); }
    bool inProgressState() const
    {
        return dialog()->progressArea->isVisible() && !dialog()->buttonRow->isVisible();
    }
};

QStringList updateLines(const LogCapture &log)
{
    return log.lines().filter(u"UPDATE_"_s);
}

} // namespace

class HomeWindowUpdateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The pill follows the updater's report and says so in the log.
    void pillFollowsTheUpdater()
    {
        WindowRig rig;
        rig.window->setUpdater(&rig.updater);
        QVERIFY(!rig.pillShown());
        LogCapture log;
        Q_EMIT rig.updater.updateAvailableChanged(true);
        QVERIFY(rig.pillShown());
        QCOMPARE(updateLines(log), QStringList{u"UPDATE_PILL shown"_s});
        QVERIFY(!rig.dialogShown());

        QTest::mouseClick(rig.window->updates().pill(), Qt::LeftButton);
        QVERIFY(rig.dialogShown());
        QCOMPARE(rig.dialog()->geometry(), rig.window->centralWidget()->rect());
    }

    // The user's check: a toast while it runs, then the outcome as a toast or the dialog; with
    // a build already known, the dialog at once and no new request.
    void checkForUpdates()
    {
        WindowRig rig;
        rig.window->onCheckUpdates();
        QCOMPARE(rig.toast(), u"Updater isn't available in this build."_s);

        rig.window->setUpdater(&rig.updater);
        rig.window->onCheckUpdates();
        QCOMPARE(rig.updater.checks, 1);
        QCOMPARE(rig.toast(), u"Checking for updates\u2026"_s);
        Q_EMIT rig.updater.checkFinished(u"You're on the latest version (Build 3.3)."_s);
        QCOMPARE(rig.toast(), u"You're on the latest version (Build 3.3)."_s);
        QVERIFY(!rig.dialogShown());

        Q_EMIT rig.updater.updateFound();
        QVERIFY(rig.dialogShown());
        rig.dialog()->laterButton->click();
        QVERIFY(!rig.dialogShown());

        rig.updater.available = true;
        rig.window->onCheckUpdates();
        QVERIFY(rig.dialogShown());
        QCOMPARE(rig.updater.checks, 1);
    }

    // Update without a known build asks for a check and gets out of the way.
    void updateWithoutABuildChecksAgain()
    {
        WindowRig rig;
        rig.window->setUpdater(&rig.updater);
        rig.window->showUpdateDialog();
        rig.dialog()->updateButton->click();
        QCOMPARE(rig.updater.checks, 1);
        QCOMPARE(rig.updater.installs, 0);
        QVERIFY(!rig.dialogShown());
    }

    // The installer restarts the launcher: while a game runs, Update only says so; once the game
    // has ended, Update installs.
    void updateWaitsForTheGame()
    {
        WindowRig rig;
        rig.window->setUpdater(&rig.updater);
        rig.updater.available = true;
        RunningGame *game = rig.window->games().add(std::make_unique<RunningGame>());
        rig.window->showUpdateDialog();
        rig.dialog()->updateButton->click();
        QCOMPARE(rig.updater.installs, 0);
        QVERIFY(rig.dialogShown());
        QVERIFY(!rig.inProgressState());
        QCOMPARE(rig.dialog()->titleLabel->text(), u"Close Minecraft first"_s);
        QCOMPARE(rig.dialog()->detailLabel->text(),
                 u"The update restarts Halvoran. Close the game, then click Update."_s);
        QCOMPARE(rig.dialog()->updateButton->text(), u"Update"_s);

        game->alive = false;
        rig.dialog()->updateButton->click();
        QCOMPARE(rig.updater.installs, 1);
        QVERIFY(rig.inProgressState());
    }

    // The installer's restart would cut a starting game short: Update says why it waits.
    void updateWaitsForAStartingGame()
    {
        WindowRig rig;
        rig.window->setUpdater(&rig.updater);
        rig.updater.available = true;
        Account steve;
        steve.uuid = u"0123456789abcdef0123456789abcdef"_s;
        steve.name = u"Steve"_s;
        // The session refresh keeps the attempt open until the unreachable service fails it.
        steve.msRefreshToken = u"refresh"_s;
        rig.window->adoptRefreshedAccount(steve);
        rig.window->beginLaunch();
        QVERIFY(rig.window->play().isLaunching());
        rig.window->showUpdateDialog();
        rig.dialog()->updateButton->click();
        QCOMPARE(rig.updater.installs, 0);
        QVERIFY(!rig.inProgressState());
        QCOMPARE(rig.toast(), u"A game is still starting. Update once it has closed."_s);

        QTRY_VERIFY_WITH_TIMEOUT(!rig.window->play().isLaunching(), 30000);
        rig.window->showUpdateDialog();
        rig.dialog()->updateButton->click();
        QCOMPARE(rig.updater.installs, 1);
    }

    // Progress reaches only an open dialog; a failure reaches the player either way, and the
    // dialog opened again still shows it with "Try again".
    void installProgressAndFailure()
    {
        WindowRig rig;
        rig.window->setUpdater(&rig.updater);
        rig.updater.available = true;
        rig.window->showUpdateDialog();
        rig.dialog()->updateButton->click();
        QCOMPARE(rig.updater.installs, 1);
        QVERIFY(rig.inProgressState());
        QCOMPARE(rig.dialog()->progressLabel->text(), u"Starting update\u2026"_s);
        Q_EMIT rig.updater.installProgress(u"Downloading update\u2026"_s);
        QCOMPARE(rig.dialog()->progressLabel->text(), u"Downloading update\u2026"_s);

        Q_EMIT rig.updater.installFailed(u"Update download failed: HTTP 404"_s);
        QVERIFY(rig.dialogShown());
        QVERIFY(!rig.inProgressState());
        QCOMPARE(rig.dialog()->titleLabel->text(), u"Couldn't update"_s);
        QCOMPARE(rig.dialog()->detailLabel->text(), u"Update download failed: HTTP 404"_s);
        QCOMPARE(rig.dialog()->updateButton->text(), u"Try again"_s);

        rig.dialog()->laterButton->click();
        Q_EMIT rig.updater.installProgress(u"Installing\u2026"_s);
        QCOMPARE(rig.dialog()->progressLabel->text(), u"Downloading update\u2026"_s);
        Q_EMIT rig.updater.installFailed(u"Couldn't start the installer."_s);
        QVERIFY(!rig.dialogShown());
        QCOMPARE(rig.toast(), u"Couldn't start the installer."_s);

        rig.window->showUpdateDialog();
        QCOMPARE(rig.dialog()->titleLabel->text(), u"Couldn't update"_s);
        QCOMPARE(rig.dialog()->updateButton->text(), u"Try again"_s);
        rig.dialog()->updateButton->click();
        QCOMPARE(rig.updater.installs, 2);
    }

    // The test switch: "1" shows the pill, "dialog" also opens the dialog a moment later, "0"
    // and empty do nothing; it never makes the updater claim a build.
    void forcedUpdate_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("pill");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("1") << QByteArray("1") << true << false;
        QTest::newRow("dialog") << QByteArray("dialog") << true << true;
        QTest::newRow("0") << QByteArray("0") << false << false;
        QTest::newRow("empty") << QByteArray() << false << false;
    }

    void forcedUpdate()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, pill);
        QFETCH(bool, dialog);
        WindowRig rig(value);
        LogCapture log;
        rig.window->setUpdater(&rig.updater);
        QCOMPARE(rig.pillShown(), pill);
        QCOMPARE(rig.window->updates().isForced(), pill);
        const QStringList forcedLines{u"UPDATE_CHECK forced by HALVORAN_FORCE_UPDATE"_s,
                                      u"UPDATE_PILL shown"_s};
        QCOMPARE(updateLines(log), pill ? forcedLines : QStringList());
        QVERIFY(!rig.dialogShown());
        if (!dialog) {
            QVERIFY(!QTest::qWaitFor([&] { return rig.dialogShown(); }, 1500));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(rig.dialogShown(), 10000);
        rig.dialog()->updateButton->click();
        QVERIFY(rig.inProgressState());
        QCOMPARE(rig.dialog()->progressLabel->text(), u"Downloading update\u2026"_s);
        QCOMPARE(updateLines(log).last(),
                 u"UPDATE_CHECK forced: Update clicked (nothing to install)"_s);
        QCOMPARE(rig.updater.installs, 0);
        QCOMPARE(rig.updater.checks, 0);
    }

    // Without an updater the switch has no effect.
    void forcedUpdateNeedsAnUpdater()
    {
        WindowRig rig("dialog");
        rig.window->setUpdater(nullptr);
        QVERIFY(!rig.pillShown());
        QVERIFY(!rig.window->updates().isForced());
        rig.window->onCheckUpdates();
        QCOMPARE(rig.toast(), u"Updater isn't available in this build."_s);
    }

    // Start-up in mock mode with the real updater: even a feed with a newer build shows nothing,
    // because no check is made.
    void mockModeShowsNothing()
    {
        WindowRig rig;
        FakeServer server;
        QVERIFY(server.listen());
        server.serve(u"/updates/windows.json"_s,
                     FakeReply::ok(u"{\"build\": 999, \"url\": \"https://%1/setup.exe\", "
                                   u"\"sha256\": \"%2\"}"_s
                                       .arg(BuiltinSettings::makerWebDomain(), QString(64, u'0'))
                                       .toUtf8()));
        rig.fixture.environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toString().toUtf8());
        Updater *updater = createUpdater(rig.window.get());
        rig.window->setUpdater(updater);
        updater->scheduleStartupCheck();
        QSignalSpy received(&server, &FakeServer::requestReceived);
        QVERIFY(!received.wait(6000));
        QVERIFY(!rig.pillShown());
        QVERIFY(!rig.dialogShown());
    }
};

QTEST_MAIN(HomeWindowUpdateTest)
#include "tst_homewindowupdate.moc"
