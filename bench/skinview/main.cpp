// Times the skin view's paint, frame after frame, while the figure turns: the 300 x 420 view at
// device pixel ratio 2, as on a high-density screen. Prints the median and worst frame for the
// built-in skin and for a skin whose every overlay texel is opaque (the most work per frame).
#include "ui/widgets/SkinView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int warmUpFrames = 30;
constexpr int measuredFrames = 300;
constexpr double degreesPerFrame = 1.2; // a whole turn in 300 frames

QImage opaqueSkin()
{
    QImage skin(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < skin.height(); ++y) {
        for (int x = 0; x < skin.width(); ++x)
            skin.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
    }
    return skin;
}

void measure(const char *name, SkinView &view)
{
    const qreal ratio = view.devicePixelRatioF();
    QImage target(qRound(view.width() * ratio), qRound(view.height() * ratio),
                  QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(ratio);

    std::vector<double> milliseconds;
    milliseconds.reserve(measuredFrames);
    double yaw = 0;
    for (int frame = 0; frame < warmUpFrames + measuredFrames; ++frame) {
        view.freezeAt(yaw);
        yaw += degreesPerFrame;
        target.fill(Qt::transparent);
        QElapsedTimer timer;
        timer.start();
        view.render(&target, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
        if (frame >= warmUpFrames)
            milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("SKINVIEW_BENCH skin=%s view=%dx%d ratio=%.1f frames=%d median=%.2f ms "
                "worst=%.2f ms (target: median <= 4 ms)\n",
                name, view.width(), view.height(), ratio, measuredFrames,
                milliseconds[milliseconds.size() / 2], milliseconds.back());
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);

    SkinView view;
    view.resize(300, 420);
    measure("default", view);
    view.setSkin(opaqueSkin(), false);
    measure("all-overlays", view);
    return 0;
}
