#include "WidgetPicture.h"
#include "ui/widgets/NightSky.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>

class NightSkyTest : public QObject
{
    Q_OBJECT

private slots:
    void starsComeFromTheFixedSeed();
    void equalTimeGivesEqualFrames();
    void keptStarsLookAsDrawnDirectly();
    void backgroundAndMoonSizes_data();
    void backgroundAndMoonSizes();
    void cornerRadiusClipsAndCentresTheMoon();
    void floorOnlyUnderAVisibleAnchor();
    void stalledLoopAdvancesAtMost60Ms();
    void timerRunsOnlyWhileShown();
    void ticksLeaveNoStalePixels();
    void firstCanvasPaintedAheadShowsOnlyItsState_data();
    void firstCanvasPaintedAheadShowsOnlyItsState();
};

void NightSkyTest::starsComeFromTheFixedSeed()
{
    // The first seven draws of the generator seeded with 12772803, put through the star rule.
    NightSky sky;
    QCOMPARE(sky.stars().size(), 72);
    const NightSky::Star &first = sky.stars().first();
    QCOMPARE(first.x, 0.66005754652626747);
    QCOMPARE(first.y, 0.35704112787788361);
    QCOMPARE(first.size, 0.78958164223099447);
    QCOMPARE(first.phase, 0.46179335351632733);
    QCOMPARE(first.speed, 1.2347952866839718);
    QCOMPARE(first.brightness, 0.77033110793295356);
    QCOMPARE(first.tinted, true);
    for (const NightSky::Star &star : sky.stars())
        QVERIFY(star.y >= 0 && star.y < 0.9);
}

void NightSkyTest::equalTimeGivesEqualFrames()
{
    NightSky one;
    NightSky two;
    for (NightSky *sky : {&one, &two}) {
        sky->resize(400, 200);
        sky->tickAt(40);
        sky->tickAt(80);
    }
    QCOMPARE(one.time(), two.time());
    QCOMPARE(paintedAlone(one), paintedAlone(two));
}

// Catches kept star pictures drawn at the wrong place, size, colour or strength: a sky whose stars
// come from its kept pictures looks like one that draws them at that time for the first time.
void NightSkyTest::keptStarsLookAsDrawnDirectly()
{
    NightSky direct;
    NightSky kept;
    kept.resize(400, 200);
    paintedAlone(kept);
    for (NightSky *sky : {&direct, &kept}) {
        sky->resize(400, 200);
        sky->tickAt(40);
        sky->tickAt(80);
    }
    QCOMPARE(direct.time(), kept.time());
    QVERIFY(largestDifference(paintedAlone(direct), paintedAlone(kept)) <= 2);
}

void NightSkyTest::backgroundAndMoonSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("background");
    QTest::addColumn<int>("moonSide");
    QTest::newRow("100 x 60") << QSize(100, 60) << QSize(25, 15) << 112;
    QTest::newRow("2 x 2") << QSize(2, 2) << QSize(1, 1) << 112;
    QTest::newRow("hero card: 54 raised to 56") << QSize(1180, 340) << QSize(295, 85) << 112;
    QTest::newRow("odd moon size 71") << QSize(800, 444) << QSize(200, 111) << 141;
    QTest::newRow("capped at 140") << QSize(1200, 1000) << QSize(300, 250) << 280;
}

void NightSkyTest::backgroundAndMoonSizes()
{
    QFETCH(QSize, size);
    QFETCH(QSize, background);
    QFETCH(int, moonSide);
    NightSky sky;
    sky.resize(size);
    sky.tickAt(0);
    QCOMPARE(sky.backgroundSize(), background);
    const QPixmap moon = sky.moonPixmap();
    QCOMPARE(qRound(moon.width() / moon.devicePixelRatio()), moonSide);
}

void NightSkyTest::firstCanvasPaintedAheadShowsOnlyItsState_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("anchorShift");
    QTest::addColumn<double>("ratio");
    QTest::newRow("as painted ahead") << false << 0 << 1.0;
    QTest::newRow("ticked since") << true << 0 << 1.0;
    QTest::newRow("anchor moved since") << false << 10 << 1.0;
    QTest::newRow("painted at ratio 2") << false << 0 << 2.0;
}

// Catches the first canvas, painted on a worker once the layout sized the sky, shown after the
// time, the anchor or the device changed, or differing from the canvas painted the plain way.
void NightSkyTest::firstCanvasPaintedAheadShowsOnlyItsState()
{
    QFETCH(bool, ticked);
    QFETCH(int, anchorShift);
    QFETCH(double, ratio);
    const auto setUp = [](NightSky &sky) {
        sky.cornerRadius = 22;
        sky.resize(420, 260);
        auto *figure = new QWidget(&sky);
        figure->setGeometry(260, 40, 100, 180);
        sky.anchor = figure;
    };
    const auto change = [&](NightSky &sky) {
        if (ticked)
            sky.tickAt(1'000'000); // a stalled loop: 60 ms whatever the clock
        sky.anchor->move(sky.anchor->pos() + QPoint(anchorShift, 0));
    };
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0); // what the sky prepares at

    NightSky ahead;
    setUp(ahead);
    ahead.setAttribute(Qt::WA_DontShowOnScreen);
    ahead.show(); // the resize of the first show starts the first canvas
    change(ahead);

    NightSky plain;
    setUp(plain);
    change(plain);
    paintedAt(plain, 3.0); // drops its own first canvas
    QCOMPARE(paintedAt(ahead, ratio), paintedAt(plain, ratio));
}

void NightSkyTest::cornerRadiusClipsAndCentresTheMoon()
{
    NightSky square;
    square.resize(400, 200);
    square.tickAt(0);
    QCOMPARE(paintedAlone(square).pixelColor(0, 0).alpha(), 255);
    QCOMPARE(square.moonPosition(), QPointF(400 - 112 - 24, 12));

    NightSky rounded;
    rounded.cornerRadius = 22;
    rounded.resize(400, 200);
    rounded.tickAt(0);
    QCOMPARE(paintedAlone(rounded).pixelColor(0, 0).alpha(), 0);
    QCOMPARE(rounded.moonPosition(), QPointF(200, 8));
}

void NightSkyTest::floorOnlyUnderAVisibleAnchor()
{
    NightSky sky;
    sky.resize(400, 300);
    sky.tickAt(0);
    paintedAlone(sky); // the first frame draws its stars directly, the later ones from kept pictures
    sky.tickAt(16);
    const QImage bare = paintedAlone(sky);

    auto *figure = new QWidget(&sky);
    figure->setGeometry(150, 40, 100, 220);
    figure->setAttribute(Qt::WA_NoSystemBackground);
    figure->hide();
    sky.anchor = figure;
    QCOMPARE(paintedAlone(sky), bare);

    figure->show();
    const QImage withFloor = paintedAlone(sky);
    // The floor sits at 93 % of the anchor's height, below the figure's middle.
    const QPoint floor(200, 40 + int(0.93 * 220));
    QVERIFY(withFloor.pixelColor(floor) != bare.pixelColor(floor));

    delete figure;
    QCOMPARE(paintedAlone(sky), bare);
}

void NightSkyTest::stalledLoopAdvancesAtMost60Ms()
{
    NightSky sky;
    sky.tickAt(500); // half a second since the last tick
    QCOMPARE(sky.time(), 0.06);
    sky.tickAt(533);
    QCOMPARE(sky.time(), 0.093);
}

void NightSkyTest::timerRunsOnlyWhileShown()
{
    QWidget window;
    window.resize(300, 200);
    auto *sky = new NightSky(&window);
    sky->resize(300, 200);
    QVERIFY(!sky->isAnimating());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(sky->isAnimating());
    QTRY_VERIFY(sky->time() > 0);

    sky->hide();
    QVERIFY(!sky->isAnimating());
    const double stopped = sky->time();
    sky->show();
    QVERIFY(sky->isAnimating());
    QCOMPARE(sky->time(), stopped); // nothing counted while hidden

    window.showMinimized();
    QTRY_VERIFY(!sky->isAnimating());
    window.showNormal();
    window.activateWindow();
    QTRY_VERIFY(sky->isAnimating()); // restored: it runs again
}

// Catches a tick that repaints too little (a child or the rim left stale, the window beneath
// not repainted under the corners) or blends the translucent rim over itself again: what the
// window shows after the ticks must equal a fresh render of it.
void NightSkyTest::ticksLeaveNoStalePixels()
{
    QWidget window;
    window.resize(440, 280);
    auto *sky = new NightSky(&window);
    sky->cornerRadius = 22;
    sky->setAttribute(Qt::WA_OpaquePaintEvent, false);
    sky->setGeometry(20, 20, 400, 240);
    auto *label = new QLabel(QStringLiteral("Ready for another night?"), sky);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->move(30, 150);
    auto *figure = new QWidget(sky);
    figure->setGeometry(250, 20, 120, 200);
    sky->anchor = figure;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(sky->isAnimating());

    const auto compareShownWithRender = [&] {
        // The sky's timer may tick meanwhile: compare a state whose repaint has run.
        QImage shown;
        QImage expected;
        for (int attempt = 0; attempt < 20; ++attempt) {
            const double before = sky->time();
            QCoreApplication::processEvents();
            if (sky->time() != before)
                continue;
            shown = window.screen()->grabWindow(window.winId()).toImage();
            expected = QImage(window.size(), QImage::Format_ARGB32_Premultiplied);
            window.render(&expected);
            break;
        }
        QVERIFY(!expected.isNull());
        shown = shown.convertToFormat(expected.format());
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                if (a != b)
                    QFAIL(qPrintable(QStringLiteral("stale pixel at %1, %2").arg(x).arg(y)));
            }
        }
    };
    for (int round = 0; round < 4; ++round) {
        const double start = sky->time();
        QTRY_VERIFY(sky->time() > start + 0.2); // a few ticks, each repainting what it changed
        compareShownWithRender();
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_MAIN(NightSkyTest)
#include "tst_nightsky.moc"
