#include "ui/widgets/FirstFrame.h"

#include <QTest>
#include <QWidget>

namespace {

class CountingWidget : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

class FirstFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void runsOnceAfterTheFirstPaint();
    void runsForAWidgetNobodyShows();
    void runsNothingForAGoneWidget();
};

// Catches work that runs before the player sees anything, or again on later frames.
void FirstFrameTest::runsOnceAfterTheFirstPaint()
{
    CountingWidget widget;
    widget.resize(120, 80);
    int runs = 0;
    int paintsWhenRun = -1;
    afterFirstFrame(&widget, [&] {
        ++runs;
        paintsWhenRun = widget.paints;
    });
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_COMPARE(runs, 1);
    QVERIFY(paintsWhenRun >= 1);
    widget.repaint();
    widget.hide();
    widget.show();
    QTRY_VERIFY(widget.paints > paintsWhenRun + 1);
    QCOMPARE(runs, 1);
}

// Catches a window that never fills in when a self-test or test drives it unshown.
void FirstFrameTest::runsForAWidgetNobodyShows()
{
    QWidget widget;
    bool ran = false;
    afterFirstFrame(&widget, [&ran] { ran = true; });
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
}

// Catches an action that runs on a widget already destroyed.
void FirstFrameTest::runsNothingForAGoneWidget()
{
    bool ran = false;
    auto *widget = new QWidget;
    afterFirstFrame(widget, [&ran] { ran = true; });
    delete widget;
    QWidget witness;
    bool witnessed = false;
    afterFirstFrame(&witness, [&witnessed] { witnessed = true; });
    QTRY_VERIFY(witnessed);
    QVERIFY(!ran);
}

QTEST_MAIN(FirstFrameTest)
#include "tst_firstframe.moc"
