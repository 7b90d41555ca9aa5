// The home capture with a chosen look: the launcher run as its own process grabs its window into
// a PNG after HALVORAN_CAPTURE_* put the Play button, the skin and its angle into the asked state.
#include "LauncherRunner.h"
#include "TestEnvironment.h"

#include <QColor>
#include <QImage>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

int pixelsWhere(const QImage &image, const std::function<bool(const QColor &)> &test)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}

// Pixels of the Play button's accent fill (#7666e8 to #9d92f2); the running look is flat grey.
int accentPixels(const QImage &image)
{
    return pixelsWhere(image, [](const QColor &pixel) {
        return pixel.hslHue() >= 240 && pixel.hslHue() <= 255 && pixel.hslSaturation() > 150
            && pixel.lightness() > 140;
    });
}

// Pixels of the test skin's orange, lit or shaded by the skin view; nothing else is orange.
int skinPixels(const QImage &image)
{
    return pixelsWhere(image, [](const QColor &pixel) {
        return pixel.hslHue() >= 25 && pixel.hslHue() <= 40 && pixel.hslSaturation() > 180
            && pixel.lightness() > 40;
    });
}

} // namespace

class CaptureStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The preset must land before the grab: the running button replaces the accent pill and
    // the given skin stands in the hero.
    void presetInThePicture()
    {
        TestEnvironment environment;
        QImage skin(64, 64, QImage::Format_ARGB32);
        skin.fill(QColor(255, 140, 0));
        const QString skinPath = environment.path(u"skin.png"_s);
        QVERIFY(skin.save(skinPath));

        const QString plain = environment.path(u"plain.png"_s);
        const LauncherRun before = runLauncher(
            environment, {u"--dir"_s, environment.dataDir(), u"--capture-home"_s, plain});
        QCOMPARE(before.exitCode, 0);
        QVERIFY(before.lines.contains(u"CAPTURE OK "_s + plain));

        const QString preset = environment.path(u"preset.png"_s);
        const LauncherRun after = runLauncher(
            environment, {u"--dir"_s, environment.dataDir(), u"--capture-home"_s, preset},
            {{u"HALVORAN_CAPTURE_PLAY"_s, u"running"_s},
             {u"HALVORAN_CAPTURE_SKIN"_s, skinPath},
             {u"HALVORAN_CAPTURE_SPIN"_s, u"20"_s}});
        QCOMPARE(after.exitCode, 0);
        QVERIFY(after.lines.contains(u"CAPTURE OK "_s + preset));

        const QImage plainImage(plain);
        const QImage presetImage(preset);
        QVERIFY(!plainImage.isNull() && !presetImage.isNull());
        // The pill is about 56 px high and well over 150 px wide.
        QVERIFY2(
            accentPixels(plainImage) - accentPixels(presetImage) > 5000,
            qPrintable(u"%1 %2"_s.arg(accentPixels(plainImage)).arg(accentPixels(presetImage))));
        QVERIFY2(skinPixels(presetImage) > 2000 && skinPixels(plainImage) < 50,
                 qPrintable(u"%1 %2"_s.arg(skinPixels(plainImage)).arg(skinPixels(presetImage))));
    }
};

QTEST_GUILESS_MAIN(CaptureStateTest)
#include "tst_capturestate.moc"
