#include "ui/widgets/FrameClock.h"
#include "ui/widgets/NightSky.h"
#include "ui/widgets/SkinView.h"

#include <QEvent>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Counts the frames one subscriber gets.
struct Counter {
    QObject context;
    int frames = 0;

    void subscribe(FrameClock &clock, int periodMs)
    {
        clock.subscribe(&context, periodMs, [this] { ++frames; });
    }
};

// A clock with a subscriber of each period the window uses: the skin view's and the sky's.
struct FastAndSlow {
    FrameClock clock;
    Counter fast;
    Counter slow;
    qint64 start;

    FastAndSlow()
    {
        fast.subscribe(clock, 16);
        slow.subscribe(clock, 33);
        start = clock.nowMs();
    }
};

// Counts the paint passes of a top-level widget: each pass answers one update request.
class PassCounter : public QObject
{
public:
    int passes = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++passes;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class tst_frameclock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a subscriber that takes the clock's tick as its own rate, or one whose frames
    // drift off the ticks that the faster subscriber gets (and so need a paint pass of their own).
    void eachSubscriberKeepsItsRateOnSharedTicks()
    {
        FastAndSlow subscribers;
        auto &[clock, fast, slow, start] = subscribers;
        clock.setActive(&fast.context, true);
        clock.setActive(&slow.context, true);
        int sharedTicks = 0;
        for (int tick = 1; tick <= 248; ++tick) { // 3.968 s of 16-ms ticks
            const int fastBefore = fast.frames;
            const int slowBefore = slow.frames;
            clock.tickAt(start + 16 * tick);
            QCOMPARE(fast.frames, fastBefore + 1);
            if (slow.frames != slowBefore)
                sharedTicks += 1;
        }
        // 33 ms apart on average: 120 frames in 3.968 s, give or take the one under way.
        QVERIFY2(slow.frames >= 119 && slow.frames <= 121, qPrintable(QString::number(slow.frames)));
        QCOMPARE(sharedTicks, slow.frames);
    }

    // Catches a clock that calls a subscriber that is not active.
    void onlyActiveSubscribersAreCalled()
    {
        FastAndSlow subscribers;
        auto &[clock, fast, slow, start] = subscribers;
        clock.setActive(&slow.context, true);
        for (int tick = 1; tick <= 30; ++tick)
            clock.tickAt(start + 33 * tick);
        QCOMPARE(fast.frames, 0);
        QVERIFY(slow.frames >= 29 && slow.frames <= 30);
    }

    // Catches a burst of late frames after the event loop stalled.
    void aStallGivesOneFrameNotABurst()
    {
        FrameClock clock;
        Counter counter;
        counter.subscribe(clock, 16);
        const qint64 start = clock.nowMs();
        clock.setActive(&counter.context, true);
        clock.tickAt(start + 16);
        QCOMPARE(counter.frames, 1);
        clock.tickAt(start + 900);
        QCOMPARE(counter.frames, 2);
        clock.tickAt(start + 901);
        QCOMPARE(counter.frames, 2);
        clock.tickAt(start + 916);
        QCOMPARE(counter.frames, 3);
    }

    // Catches a timer left running with nothing to animate (CPU while everything is hidden or
    // minimized), and one that does not start again.
    void runsOnlyWhileASubscriberIsActive()
    {
        FrameClock clock;
        Counter one;
        auto two = std::make_unique<Counter>();
        one.subscribe(clock, 16);
        two->subscribe(clock, 33);
        QVERIFY(!clock.isRunning());
        clock.setActive(&one.context, true);
        clock.setActive(&two->context, true);
        QVERIFY(clock.isRunning());
        clock.setActive(&one.context, false);
        QVERIFY(clock.isRunning());
        QVERIFY(!clock.isActive(&one.context));
        clock.setActive(&two->context, false);
        QVERIFY(!clock.isRunning());
        clock.setActive(&two->context, true);
        QVERIFY(clock.isRunning());
        QTRY_VERIFY(two->frames > 0); // driven by the real animation timer
        two.reset(); // a destroyed subscriber leaves
        QVERIFY(!clock.isRunning());
    }

    // Catches the sky and the skin view ticking on timers of their own: out of phase, each of
    // their frames would cost the window a paint pass of its own.
    void skyAndSkinViewShareThePaintPasses()
    {
        QWidget window;
        window.resize(400, 320);
        auto *sky = new NightSky(&window);
        sky->setGeometry(window.rect());
        sky->cornerRadius = 20;
        auto *view = new SkinView(sky);
        view->setGeometry(100, 20, 260, 290);
        sky->anchor = view;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(sky->isAnimating() && view->isAnimating());

        PassCounter counter;
        window.installEventFilter(&counter);
        Counter ticks; // as many as the skin view's frames
        ticks.subscribe(FrameClock::shared(), 16);
        FrameClock::shared().setActive(&ticks.context, true);
        const double skyStart = sky->time();
        QTest::qWait(1500);
        QVERIFY(view->isAnimating());
        QVERIFY(sky->time() > skyStart + 0.5);
        // Sky frames of their own would add half as many passes again.
        QVERIFY2(counter.passes <= ticks.frames + 5,
                 qPrintable(u"%1 passes, %2 frames"_s.arg(counter.passes).arg(ticks.frames)));
    }
};

QTEST_MAIN(tst_frameclock)
#include "tst_frameclock.moc"
