// The status chip's delayed clear: it takes away only the status it was asked for, never one
// reported after it; the words of a task that holds the window come back after other news; and
// the words of a close that waits stay whatever comes after them.
#include "ui/logic/BusyLocks.h"
#include "ui/widgets/StatusChip.h"
#include "ui/window/StatusController.h"

#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A window with its status chip built, showing that a game closed and set to clear it later.
struct ClosedGame {
    ClosedGame()
    {
        status.buildChip(&window);
        reportClosed();
    }
    void reportClosed()
    {
        status.setStatus(u"Game closed"_s, StatusKind::Done);
        status.clearStatusLater();
    }
    bool chipShown() const { return !status.chip()->isHidden(); }

    QWidget window;
    StatusController status{&window};
};

// A window with its status chip and task bar built, whose status follows the tasks holding it.
struct HeldWindow {
    HeldWindow()
    {
        status.buildChip(&window);
        status.buildTaskBar(&window);
    }

    QWidget window;
    BusyLocks locks;
    StatusController status{&window, &locks};
};

} // namespace

class StatusControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three windows at once, so the suite waits for the clear only once: one where nothing
    // follows the game's end, one where a launch fails after it, and one where a second game
    // ends with the same words during the first one's wait. The failure stays although no
    // game runs and no launch is under way when the first timer ends.
    void clearLaterLeavesANewerStatus()
    {
        ClosedGame quiet;
        ClosedGame failedLaunch;
        ClosedGame again;
        failedLaunch.status.setStatus(u"Launch failed"_s, StatusKind::Error);
        QTest::qWait(2000);
        again.reportClosed();

        QTRY_VERIFY_WITH_TIMEOUT(!quiet.chipShown(), 10000);
        QVERIFY(again.chipShown());
        QTRY_VERIFY_WITH_TIMEOUT(!again.chipShown(), 10000);
        QVERIFY(failedLaunch.chipShown());
        QCOMPARE(failedLaunch.status.chip()->text(), u"Launch failed"_s);
    }

    // Each case runs in a window of its own, all at once, so the suite waits for the status's
    // time only once. "said" is what the chip shows right after the steps, "then" what it shows
    // once that has had its time. The last case changes then: once it has, the timers of the
    // cases before it have run as well.
    void heldWordsComeBackAfterOtherNews()
    {
        struct Case {
            const char *name;
            std::function<void(HeldWindow &)> steps;
            QString said;
            QString then;
            StatusKind thenKind;
        };
        const QString waiting = u"Waiting for Microsoft sign-in…"_s;
        const QString closing = u"Closing once %1 is in the trash…"_s;
        const std::vector<Case> cases = {
            {"a game closes during a sign-in",
             [&waiting](HeldWindow &w) {
                 w.locks.hold(waiting);
                 w.status.setStatus(waiting, StatusKind::Working);
                 w.status.setStatus(u"Game closed"_s, StatusKind::Done);
                 w.status.clearStatusLater();
             },
             u"Game closed"_s, waiting, StatusKind::Working},
            {"a game crashes during a deletion",
             [](HeldWindow &w) {
                 w.locks.hold(u"Deleting Pack…"_s);
                 w.status.setStatus(u"Deleting Pack…"_s);
                 w.status.setStatus(u"Minecraft closed (exit 1)"_s);
             },
             u"Game crashed · exit 1"_s, u"Deleting Pack…"_s, StatusKind::Working},
            {"an install's progress ends during a sign-in",
             [&waiting](HeldWindow &w) {
                 w.locks.hold(waiting);
                 w.status.setStatus(waiting, StatusKind::Working);
                 w.status.setProgress(true, u"Installing Sodium…"_s, 0, 0);
                 w.status.setProgress(false, QString(), 0, 0);
             },
             waiting, waiting, StatusKind::Working},
            {"a launch's progress ends during a deletion",
             [](HeldWindow &w) {
                 w.locks.hold(u"Deleting Pack…"_s);
                 w.locks.hold(QString());
                 w.status.setProgress(true, u"Libraries"_s, 12, 340);
                 w.status.setProgress(false, QString(), 0, 0);
             },
             u"Deleting Pack…"_s, u"Deleting Pack…"_s, StatusKind::Working},
            {"a crash with nothing held stays",
             [](HeldWindow &w) { w.status.setStatus(u"Minecraft closed (exit 1)"_s); },
             u"Game crashed · exit 1"_s, u"Game crashed · exit 1"_s, StatusKind::Error},
            {"a stop during a re-download, then its progress",
             [](HeldWindow &w) {
                 w.locks.hold(u"Re-resolving game…"_s);
                 w.status.setStatus(u"Stopped"_s, StatusKind::Done);
                 w.status.clearStatusLater();
                 w.status.setStatus(u"Libraries 40%"_s, StatusKind::Working);
             },
             u"Libraries 40%"_s, u"Libraries 40%"_s, StatusKind::Working},
            // Catches "Couldn't check for mod updates" in place of the close's words a second
            // after the close: nothing showed any more that the window waits to close.
            {"a mod check fails while a close waits",
             [&closing](HeldWindow &w) {
                 w.status.setClosingStatus(closing, u"big.jar"_s, u"Closing soon…"_s);
                 w.status.setStatus(u"Couldn't check for mod updates"_s, StatusKind::Error);
                 w.status.clearStatusLater();
             },
             closing.arg(u"big.jar"_s), closing.arg(u"big.jar"_s), StatusKind::Working},
            {"a progress comes and goes while a close waits during a deletion",
             [&closing](HeldWindow &w) {
                 w.locks.hold(u"Deleting Pack…"_s);
                 w.status.setClosingStatus(closing, u"big.jar"_s, u"Closing soon…"_s);
                 w.status.setProgress(true, u"Checking for Halvoran Client updates..."_s, 0, 0);
                 w.status.setProgress(false, QString(), 0, 0);
                 w.status.setStatus(QString());
             },
             closing.arg(u"big.jar"_s), closing.arg(u"big.jar"_s), StatusKind::Working},
            {"the last task's end says its word for good",
             [](HeldWindow &w) {
                 const BusyLocks::Hold signIn = w.locks.hold(u"Waiting…"_s);
                 w.locks.release(signIn);
                 w.status.setStatus(u"Signed in as Alex"_s);
             },
             u"Signed in as Alex"_s, u"Signed in as Alex"_s, StatusKind::Done},
            {"a deletion ends while a reset still holds",
             [](HeldWindow &w) {
                 const BusyLocks::Hold deletion = w.locks.hold(u"Deleting Pack…"_s);
                 w.locks.hold(u"Resetting instance…"_s);
                 w.status.setStatus(u"Resetting instance…"_s);
                 w.locks.release(deletion);
                 w.status.setStatus(u"Deleted Pack"_s);
             },
             u"Deleted Pack"_s, u"Resetting instance…"_s, StatusKind::Working},
        };
        std::vector<std::unique_ptr<HeldWindow>> windows;
        for (const Case &scenario : cases) {
            windows.push_back(std::make_unique<HeldWindow>());
            scenario.steps(*windows.back());
            QVERIFY2(!windows.back()->status.chip()->isHidden(), scenario.name);
            QCOMPARE(windows.back()->status.chip()->text(), scenario.said);
        }
        // A cleared status while a task holds shows the task's words at once.
        HeldWindow cleared;
        cleared.locks.hold(waiting);
        cleared.status.setStatus(u"Error transferring https://login.example/ - server replied"_s);
        QCOMPARE(cleared.status.chip()->text(), waiting);
        QCOMPARE(cleared.status.chip()->kind(), StatusKind::Working);

        QTRY_COMPARE_WITH_TIMEOUT(windows.back()->status.chip()->text(), cases.back().then,
                                  30000);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const StatusChip *chip = windows[i]->status.chip();
            QVERIFY2(!chip->isHidden(), cases[i].name);
            QCOMPARE(chip->text(), cases[i].then);
            QCOMPARE(chip->kind(), cases[i].thenKind);
        }
    }
};

QTEST_MAIN(StatusControllerTest)
#include "tst_statuscontroller.moc"
