/*
 * Compares the skin rasteriser with a slow per-pixel reference renderer kept beside the tests. For
 * each execution path, one test poses a figure, turns the pose into quads, gives both renderers
 * the same quads, skin, view and ratio, and demands identical pixels. The path is pinned by a
 * static call made before the rasteriser exists, so the pin is reset after each test run. The
 * other test looks only at the frame's size, ratio and format.
 */
#include "ui/widgets/SkinFigure.h"
#include "ui/widgets/SkinRasterizer.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The rasterisation rule written plainly: every pixel of each quad's bounding box is solved on
// its own. The rasteriser must give exactly this picture however it gets there.
QImage plainRender(const std::vector<SkinQuad> &quads, const QImage &skin, QSizeF view,
                   double ratio)
{
    const int width = std::max(1, int(std::ceil(view.width() * ratio)));
    const int height = std::max(1, int(std::ceil(view.height() * ratio)));
    QImage frame(width, height, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    std::vector<float> depth(size_t(width) * size_t(height), -1e9f);
    // Pixels per model unit, limited by whichever side of the view is tighter. For 300 x 420, the
    // height allows 10.62 and the width 10, so ratio 2 gives 20; for 420 x 380 the height decides
    // with 9.61.
    const double scale = std::min(0.86 * view.height() / 34, view.width() / 30) * ratio;
    const auto screenX = [&](const SkinPoint &p) {
        return 0.5 * view.width() * ratio + p.x * scale;
    };
    const auto screenY = [&](const SkinPoint &p) {
        return 0.93 * view.height() * ratio - p.y * scale;
    };

    for (const SkinQuad &quad : quads) {
        const double x0 = screenX(quad.p0), y0 = screenY(quad.p0);
        const double e1x = screenX(quad.p1) - x0, e1y = screenY(quad.p1) - y0;
        const double e2x = screenX(quad.p2) - x0, e2y = screenY(quad.p2) - y0;
        const double det = e1x * e2y - e2x * e1y;
        // The determinant is the parallelogram's signed area in pixels. A face seen edge-on has
        // almost none and would divide by zero below; the sign is not tested, so both windings are
        // drawn and depth decides.
        if (std::abs(det) < 1e-6)
            continue;
        const double xs[] = {x0, x0 + e1x, x0 + e2x, x0 + e1x + e2x};
        const double ys[] = {y0, y0 + e1y, y0 + e2y, y0 + e1y + e2y};
        const int left = std::max(0, int(std::floor(*std::min_element(xs, xs + 4))));
        const int right = std::min(width - 1, int(std::ceil(*std::max_element(xs, xs + 4))));
        const int top = std::max(0, int(std::floor(*std::min_element(ys, ys + 4))));
        const int bottom = std::min(height - 1, int(std::ceil(*std::max_element(ys, ys + 4))));
        // Base faces also accept pixel centres up to 0.4 % of an edge outside, so neighbours
        // overlap at a shared edge instead of leaving a gap. On a 160 pixel edge that is 0.64
        // pixels. Overlays get no such margin.
        const double eps = quad.overlay ? 0 : 0.004;
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column) {
                const double dx = column + 0.5 - x0, dy = row + 0.5 - y0;
                // Cramer's rule for (dx, dy) = a * e1 + b * e2; the pixel lies in the quad when
                // both shares are within 0 to 1.
                const double a = (dx * e2y - e2x * dy) / det;
                const double b = (e1x * dy - dx * e1y) / det;
                if (a < -eps || a > 1 + eps || b < -eps || b > 1 + eps)
                    continue;
                const float z =
                    float(quad.p0.z + a * (quad.p1.z - quad.p0.z) + b * (quad.p2.z - quad.p0.z));
                float &stored = depth[size_t(row) * size_t(width) + size_t(column)];
                // Larger z is nearer. At equal depth the earlier quad stays, so the order of the
                // quads matters to the picture.
                if (!(z > stored))
                    continue;
                // The margin can push a just outside 0 to 1, and a = 1 would read the next face's
                // texels. With a width of 8, 0.99999 gives 7.9999, so the last column, 7.
                const int u = std::clamp(
                    quad.texture.left()
                        + int(std::floor(std::clamp(a, 0.0, 0.99999) * quad.texture.width())),
                    0, skin.width() - 1);
                const int v = std::clamp(
                    quad.texture.top()
                        + int(std::floor(std::clamp(b, 0.0, 0.99999) * quad.texture.height())),
                    0, skin.height() - 1);
                const QRgb texel = skin.pixel(u, v);
                // This has to come before the depth is stored, or a hole in the overlay would hide
                // the base face behind it. Base texels ignore alpha and come out opaque.
                if (quad.overlay && qAlpha(texel) < 128)
                    continue;
                stored = z;
                frame.setPixel(column, row,
                               qRgb(int(qRed(texel) * quad.shade), int(qGreen(texel) * quad.shade),
                                    int(qBlue(texel) * quad.shade)));
            }
        }
    }
    return frame;
}

// Every texel its own colour, overlays with alphas around the cut-off and holes.
QImage busySkin(int height)
{
    QImage skin(64, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Alpha is 0 where the sum divides by 5, else 120 to 135, on both sides of the cut-off
            // at 128: texel (1, 0) gets 121, texel (8, 1) gets 129.
            const int alpha = (x * 7 + y * 13) % 5 == 0 ? 0 : 120 + (x + y) % 16;
            skin.setPixel(x, y, qRgba(x * 4, y * 4, 255 - (x ^ y) * 3, alpha));
        }
    }
    return skin;
}

// Walks a's size only, so callers must compare the sizes first.
int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

} // namespace

class tst_skinrasterizer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { SkinRasterizer::pinPathForTesting(std::nullopt); }

    // Catches row bounds that cut pixels off, set-up shortcuts that change the rounding, and
    // leftovers of an earlier frame in the reused buffers; on every path, so a fault in one the
    // test machine would not pick shows too.
    void matchesPlainRasterisation_data()
    {
        QTest::addColumn<SkinRasterizer::Path>("path");
        QTest::addColumn<int>("skinHeight");
        QTest::addColumn<bool>("slim");
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<double>("ratio");
        using Path = SkinRasterizer::Path;
        for (const auto &[name, path] : {std::pair{"plain", Path::Plain},
                                         std::pair{"SSE2", Path::Sse2},
                                         std::pair{"AVX2", Path::Avx2}}) {
            QTest::addRow("%s, 64 x 64 at ratio 2", name)
                << path << 64 << false << QSizeF(300, 420) << 2.0;
            QTest::addRow("%s, slim, odd ratio", name)
                << path << 64 << true << QSizeF(300, 420) << 2.5;
            // Here the height limits the scale; in the 300 x 420 rows the width does.
            QTest::addRow("%s, 64 x 32, wide view", name)
                << path << 32 << false << QSizeF(420, 380) << 2.0;
        }
    }
    void matchesPlainRasterisation()
    {
        QFETCH(SkinRasterizer::Path, path);
        QFETCH(int, skinHeight);
        QFETCH(bool, slim);
        QFETCH(QSizeF, view);
        QFETCH(double, ratio);
        // A refused path skips only its own data row; the other paths still run.
        if (!SkinRasterizer::pinPathForTesting(path))
            QSKIP("This build or CPU can't run that path.");
        const QImage skin = busySkin(skinHeight);
        // One rasteriser serves all 40 frames, so anything left from the previous pose would show.
        // The yaw reaches 39 * 9.3 = 362.7 degrees, a full turn.
        SkinRasterizer rasterizer;
        for (int frame = 0; frame < 40; ++frame) {
            SkinPose pose;
            pose.yaw = frame * 9.3;
            pose.headYaw = 18 * std::sin(frame * 0.7);
            pose.headPitch = 12 * std::cos(frame * 0.4);
            pose.bob = 0.25 * std::sin(frame * 0.5);
            pose.swing = 4 * std::sin(frame * 0.3);
            std::vector<SkinQuad> quads;
            SkinFigure::buildQuads(pose, slim, skinHeight == 32, quads);
            const QImage fast = rasterizer.render(quads, skin, view, ratio);
            const QImage plain = plainRender(quads, skin, view, ratio);
            QCOMPARE(fast.size(), plain.size());
            QVERIFY2(differingPixels(fast, plain) == 0, qPrintable(QString::number(frame)));
        }
    }

    // Catches a frame sized without rounding up, or losing its ratio.
    void frameSizeFollowsView()
    {
        SkinRasterizer rasterizer;
        const QImage skin = busySkin(64);
        // 261 * 1.5 = 391.5 and 381 * 1.5 = 571.5, both rounded up. The frame is checked before
        // the second render call, so the checks hold even if the reference is to an image that
        // gets reused.
        const QImage &frame = rasterizer.render({}, skin, QSizeF(261, 381), 1.5);
        QCOMPARE(frame.size(), QSize(392, 572));
        QCOMPARE(frame.devicePixelRatio(), 1.5);
        QCOMPARE(frame.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(rasterizer.render({}, skin, QSizeF(0, 0), 2).size(), QSize(1, 1));
    }
};

QTEST_GUILESS_MAIN(tst_skinrasterizer)
#include "tst_skinrasterizer.moc"
