// The status chip's delayed clear: it takes away only the status it was asked for, never one
// reported after it.
#include "ui/widgets/StatusChip.h"
#include "ui/window/StatusController.h"

#include <QTest>
#include <QWidget>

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
};

QTEST_MAIN(StatusControllerTest)
#include "tst_statuscontroller.moc"
