#include "DiagnosticSkin.h"
#include "WidgetPicture.h"
#include "ui/widgets/SkinView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace DiagnosticSkin;

namespace {

struct Vector {
    double x, y, z;
};

// Where a model point lands in view space: the figure turned by yaw - 36 degrees and seen 14
// degrees from above.
Vector toView(Vector p, double yaw)
{
    const double turn = (yaw - 36) * std::numbers::pi / 180;
    const double tilt = 14 * std::numbers::pi / 180;
    const double x = p.x * std::cos(turn) + p.z * std::sin(turn);
    const double z = p.z * std::cos(turn) - p.x * std::sin(turn);
    return {x, p.y * std::cos(tilt) - z * std::sin(tilt),
            p.y * std::sin(tilt) + z * std::cos(tilt)};
}

// The device pixel under a model point for the 300 x 420 view at ratio 2: 20 pixels per unit,
// the soles at 93 % of the height.
QPoint pixelOf(Vector model, double yaw)
{
    const Vector v = toView(model, yaw);
    return QPoint(int(std::floor(300 + v.x * 20)), int(std::floor(0.93 * 840 - v.y * 20)));
}

double shadeOf(Vector normal, double yaw)
{
    const Vector n = toView(normal, yaw);
    return 0.55 + 0.45 * std::max(0.0, -0.35 * n.x + 0.55 * n.y + 0.76 * n.z);
}

QRgb shaded(QRgb texel, double shade)
{
    return qRgb(int(qRed(texel) * shade), int(qGreen(texel) * shade), int(qBlue(texel) * shade));
}

QImage renderView(SkinView &view)
{
    QImage image(600, 840, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    return image;
}

// A still view of the skin at the yaw.
QImage renderStill(const QImage &skin, double yaw, bool forceSlim = false)
{
    SkinView view;
    view.resize(300, 420);
    view.setSkin(skin, forceSlim);
    view.freezeAt(yaw);
    return renderView(view);
}

// The yaw at which the figure faces the viewer squarely: model x is screen x.
constexpr double squareYaw = 36;

QPoint frontPixel(double x, double y)
{
    return pixelOf({x, y, 2}, squareYaw);
}

double frontShade()
{
    return shadeOf({0, 0, 1}, squareYaw);
}

// Shows the widget as the active window, as a window manager does on show.
bool showActive(QWidget &widget)
{
    widget.show();
    widget.activateWindow();
    return QTest::qWaitForWindowActive(&widget);
}

bool isOpaqueAt(const QImage &image, QPoint pixel)
{
    return qAlpha(image.pixel(pixel)) == 255;
}

} // namespace

class tst_skinview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a wrong projection, a turned or mirrored texture and a wrong shade: a texel's
    // centre shows its colour times the face's shade, truncated.
    void pixelsFollowTheProjection_data()
    {
        QTest::addColumn<double>("yaw");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("z");
        QTest::addColumn<int>("normal"); // a Face
        QTest::addColumn<QRgb>("texel");
        QTest::newRow("yaw 0 head front, column 1")
            << 0.0 << -2.5 << 28.5 << 4.0 << int(Front) << colour(Head, Front, 1);
        QTest::newRow("yaw 0 head front, column 6")
            << 0.0 << 2.5 << 28.5 << 4.0 << int(Front) << colour(Head, Front, 6);
        QTest::newRow("yaw 0 head top")
            << 0.0 << -1.5 << 32.0 << 1.5 << int(Top) << colour(Head, Top);
        QTest::newRow("yaw 0 head left side")
            << 0.0 << 4.0 << 27.5 << 1.5 << int(LeftSide) << colour(Head, LeftSide);
        QTest::newRow("yaw 0 body front")
            << 0.0 << 1.5 << 17.5 << 2.0 << int(Front) << colour(Body, Front);
        QTest::newRow("yaw 0 left leg front")
            << 0.0 << 2.4 << 5.5 << 2.0 << int(Front) << colour(LeftLeg, Front);
        QTest::newRow("yaw 180 head back")
            << 180.0 << 2.5 << 28.5 << -4.0 << int(Back) << colour(Head, Back);
        QTest::newRow("yaw 180 head right side")
            << 180.0 << -4.0 << 29.5 << -0.5 << int(RightSide) << colour(Head, RightSide);
        QTest::newRow("yaw 180 body back")
            << 180.0 << 1.5 << 18.5 << -2.0 << int(Back) << colour(Body, Back);
    }
    void pixelsFollowTheProjection()
    {
        QFETCH(double, yaw);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, z);
        QFETCH(int, normal);
        QFETCH(QRgb, texel);
        static const Vector normals[] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0},
                                         {1, 0, 0}, {0, 1, 0},  {0, -1, 0}};
        const QImage image = renderStill(DiagnosticSkin::make(), yaw);
        const QPoint pixel = pixelOf({x, y, z}, yaw);
        QCOMPARE(QColor::fromRgba(image.pixel(pixel)),
                 QColor::fromRgba(shaded(texel, shadeOf(normals[normal], yaw))));
    }

    // Catches faces of the far side drawn over the near side: with every front face red and
    // every back face green, yaw 0 shows red and no green, yaw 180 the reverse.
    void farSideStaysHidden_data()
    {
        QTest::addColumn<double>("yaw");
        QTest::addColumn<bool>("redShown");
        QTest::addColumn<bool>("greenShown");
        QTest::newRow("yaw 0") << 0.0 << true << false;
        QTest::newRow("yaw 180") << 180.0 << false << true;
    }
    void farSideStaysHidden()
    {
        QFETCH(double, yaw);
        QFETCH(bool, redShown);
        QFETCH(bool, greenShown);
        QImage skin = DiagnosticSkin::make();
        for (const Part part : {Head, Body, RightArm, LeftArm, RightLeg, LeftLeg}) {
            for (const Face face : {RightSide, LeftSide, Top, Bottom})
                fillFace(skin, part, face, qRgb(0, 0, 255));
            fillFace(skin, part, Front, qRgb(255, 0, 0));
            fillFace(skin, part, Back, qRgb(0, 255, 0));
        }
        const QImage image = renderStill(skin, yaw);
        bool red = false;
        bool green = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                red = red || qRed(pixel) > 0;
                green = green || qGreen(pixel) > 0;
            }
        }
        QCOMPARE(red, redShown);
        QCOMPARE(green, greenShown);
    }

    // Catches slim arms that are not detected, not forced, or drawn at the classic place.
    void slimArms_data()
    {
        QTest::addColumn<QImage>("skin");
        QTest::addColumn<bool>("forceSlim");
        QTest::addColumn<bool>("slim");
        QImage slimSkin = DiagnosticSkin::make();
        for (int y = 20; y < 32; ++y) {
            slimSkin.setPixel(54, y, qRgba(0, 0, 0, 0));
            slimSkin.setPixel(55, y, qRgba(0, 0, 0, 0));
        }
        QTest::newRow("classic") << DiagnosticSkin::make() << false << false;
        QTest::newRow("detected") << slimSkin << false << true;
        QTest::newRow("forced") << DiagnosticSkin::make() << true << true;
    }
    void slimArms()
    {
        QFETCH(QImage, skin);
        QFETCH(bool, forceSlim);
        QFETCH(bool, slim);
        const QImage image = renderStill(skin, squareYaw, forceSlim);
        // Classic arms span 4 to 8 units from the middle, slim ones 4 to 7.
        QCOMPARE(isOpaqueAt(image, frontPixel(-7.5, 18)), !slim);
        QCOMPARE(isOpaqueAt(image, frontPixel(7.5, 18)), !slim);
        QCOMPARE(image.pixel(frontPixel(-6.5, 18)), shaded(colour(RightArm, Front), frontShade()));
        QCOMPARE(image.pixel(frontPixel(6.5, 18)), shaded(colour(LeftArm, Front), frontShade()));
    }

    // Catches an old skin whose left limbs read texels that do not exist.
    void legacySkinReusesRightLimbs()
    {
        const QImage image = renderStill(DiagnosticSkin::make(32), squareYaw);
        QCOMPARE(image.pixel(frontPixel(6, 18)), shaded(colour(RightArm, Front), frontShade()));
        QCOMPARE(image.pixel(frontPixel(2.4, 5.5)), shaded(colour(RightLeg, Front), frontShade()));
    }

    // Catches the overlay cut-off at the wrong alpha, or base texels dropped for their alpha.
    void overlayAlphaCutOff_data()
    {
        QTest::addColumn<int>("hatAlpha");
        QTest::addColumn<int>("headAlpha");
        QTest::addColumn<QRgb>("texel");
        QTest::newRow("hat alpha 127 is skipped") << 127 << 255 << colour(Head, Front, 3);
        QTest::newRow("hat alpha 128 is drawn") << 128 << 255 << qRgb(200, 100, 50);
        QTest::newRow("base alpha 0 is drawn") << 0 << 0 << qRgb(10, 200, 90);
    }
    void overlayAlphaCutOff()
    {
        QFETCH(int, hatAlpha);
        QFETCH(int, headAlpha);
        QFETCH(QRgb, texel);
        QImage skin = DiagnosticSkin::make();
        fillFace(skin, Hat, Front, qRgba(200, 100, 50, hatAlpha));
        if (headAlpha == 0)
            fillFace(skin, Head, Front, qRgba(10, 200, 90, 0));
        const QImage image = renderStill(skin, 0);
        QCOMPARE(image.pixel(pixelOf({-0.5, 28.5, 4}, 0)), shaded(texel, shadeOf({0, 0, 1}, 0)));
    }

    // Catches images of the wrong size taken over as skins.
    void setSkinIgnoresUnusableImages_data()
    {
        QTest::addColumn<QImage>("image");
        QImage large(128, 128, QImage::Format_ARGB32);
        large.fill(Qt::red);
        QImage tall(64, 48, QImage::Format_ARGB32);
        tall.fill(Qt::red);
        QTest::newRow("null") << QImage();
        QTest::newRow("128 x 128") << large;
        QTest::newRow("64 x 48") << tall;
    }
    void setSkinIgnoresUnusableImages()
    {
        QFETCH(QImage, image);
        SkinView view;
        view.resize(300, 420);
        view.setSkin(DiagnosticSkin::make(), false);
        view.freezeAt(0);
        const QImage before = renderView(view);
        view.setSkin(image, false);
        QCOMPARE(renderView(view), before);
    }

    // Catches a default skin that is missing from the resources.
    void startsWithTheDefaultSkin()
    {
        SkinView view;
        view.resize(300, 420);
        view.freezeAt(0);
        QVERIFY(isOpaqueAt(renderView(view), pixelOf({-0.5, 28.5, 4}, 0)));
    }

    // Catches a drag that turns the wrong way or by the wrong amount (0.6 degrees a pixel).
    void dragTurnsTheFigure()
    {
        SkinView view;
        view.resize(300, 420);
        view.setSkin(DiagnosticSkin::make(), false);
        view.freezeAt(0);
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 200));
        QTest::mouseMove(&view, QPoint(200, 200));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, 200));
        QCOMPARE(renderView(view), renderStill(DiagnosticSkin::make(), 60));
    }

    // Catches a repaint of too small a region: the figure's old place keeps a ghost of it on
    // screen after the figure turned.
    void turnLeavesNoGhost()
    {
        QWidget window;
        window.resize(300, 420);
        auto *view = new SkinView(&window);
        view->resize(300, 420);
        view->setSkin(DiagnosticSkin::make(), false);
        view->freezeAt(0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 200));
        QTest::mouseMove(view, QPoint(250, 200)); // 90 degrees: the figure shows its side
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(250, 200));
        QCoreApplication::processEvents(); // the repaint of the region the drag asked for

        QImage expected(window.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(window.palette().window().color());
        view->render(&expected, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
        // The offscreen platform grabs what was painted into the window, not a fresh render.
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        QCOMPARE(shown.convertToFormat(expected.format()), expected);
    }

    // Catches the first picture, rendered on a worker once the view has its size, shown after
    // the skin, the pose or the device changed, or differing from one rendered while painting.
    void firstPictureRenderedAheadShowsOnlyItsState_data()
    {
        QTest::addColumn<bool>("newSkin");
        QTest::addColumn<double>("yaw");
        QTest::addColumn<double>("ratio");
        QTest::newRow("as rendered ahead") << false << 0.0 << 1.0;
        QTest::newRow("new skin since") << true << 0.0 << 1.0;
        QTest::newRow("turned since") << false << 60.0 << 1.0;
        QTest::newRow("painted at ratio 2") << false << 0.0 << 2.0;
    }
    void firstPictureRenderedAheadShowsOnlyItsState()
    {
        QFETCH(bool, newSkin);
        QFETCH(double, yaw);
        QFETCH(double, ratio);
        const auto finish = [&](SkinView &view) {
            if (newSkin)
                view.setSkin(DiagnosticSkin::make(), false);
            view.freezeAt(yaw);
        };
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0); // what the view prepares at

        SkinView ahead;
        ahead.resize(300, 420);
        ahead.freezeAt(0);
        ahead.setAttribute(Qt::WA_DontShowOnScreen);
        ahead.show(); // the resize of the first show starts the first picture
        finish(ahead);

        SkinView plain;
        plain.resize(300, 420);
        finish(plain);
        paintedAt(plain, 3); // drops its own first picture
        QCOMPARE(paintedAt(ahead, ratio), paintedAt(plain, ratio));
    }

    // Catches a timer that runs while the view cannot be seen.
    void animatesOnlyWhileSeen()
    {
        QWidget window;
        auto *view = new SkinView(&window);
        QVERIFY(!view->isAnimating());
        QVERIFY(showActive(window));
        QTRY_VERIFY(view->isAnimating());
        view->hide();
        QVERIFY(!view->isAnimating());
        view->show();
        QVERIFY(view->isAnimating());
        window.showMinimized();
        QTRY_VERIFY(!view->isAnimating());
    }

    // Catches a frozen view that starts its timer again, breathes or swings its arms.
    void frozenViewStaysStill()
    {
        SkinView view;
        view.resize(300, 420);
        view.setSkin(DiagnosticSkin::make(), false);
        QVERIFY(showActive(view));
        view.freezeAt(180);
        QVERIFY(!view.isAnimating());
        view.updateActivity();
        QVERIFY(!view.isAnimating());
        QCOMPARE(renderView(view), renderStill(DiagnosticSkin::make(), 180));
    }

    // Catches a figure left half transparent when its fade-in cannot run to the end.
    void fadeEndsWhenTheViewStops()
    {
        SkinView view;
        view.resize(300, 420);
        QVERIFY(showActive(view));
        QTRY_VERIFY(view.isAnimating());
        view.setSkin(DiagnosticSkin::make(), false); // starts a fade-in
        view.showMinimized();
        QTRY_VERIFY(!view.isAnimating());
        QVERIFY(isOpaqueAt(renderView(view), frontPixel(0, 18)));
    }

    // Catches a new skin that stays invisible while the window is shown but not active.
    void newSkinShowsInAnInactiveWindow()
    {
        SkinView view;
        view.resize(300, 420);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget other;
        QVERIFY(showActive(other));
        QTRY_VERIFY(!view.isAnimating());
        view.setSkin(DiagnosticSkin::make(), false);
        QVERIFY(!view.isAnimating());
        QVERIFY(isOpaqueAt(renderView(view), frontPixel(0, 18)));
    }
};

QTEST_MAIN(tst_skinview)
#include "tst_skinview.moc"
