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
    // follows the game's end, one where a launch reports after it, and one where a second game
    // ends with the same words during the first one's wait.
    void clearLaterLeavesANewerStatus()
    {
        ClosedGame quiet;
        ClosedGame launched;
        ClosedGame again;
        launched.status.setStatus(u"Preparing…"_s);
        QTest::qWait(2000);
        again.reportClosed();

        QTRY_VERIFY_WITH_TIMEOUT(!quiet.chipShown(), 10000);
        QVERIFY(again.chipShown());
        QTRY_VERIFY_WITH_TIMEOUT(!again.chipShown(), 10000);
        QVERIFY(launched.chipShown());
        QCOMPARE(launched.status.chip()->text(), u"Preparing…"_s);
    }
};

QTEST_MAIN(StatusControllerTest)
#include "tst_statuscontroller.moc"
