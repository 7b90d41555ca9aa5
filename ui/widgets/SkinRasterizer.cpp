#include "ui/widgets/SkinRasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float emptyDepth = -1e9f;
constexpr double lastFraction = 0.99999;    // keeps a texture coordinate of 1 on the last texel
constexpr double baseSeamTolerance = 0.004; // base faces overlap a little so no seams show

// Narrows [from, to], a range of dx, to where base + dx x slope lies within [low, high]; false
// when no dx can.
bool narrow(double base, double slope, double low, double high, double &from, double &to)
{
    if (slope == 0)
        return base >= low && base <= high;
    const double first = (low - base) / slope;
    const double second = (high - base) / slope;
    from = std::max(from, std::min(first, second));
    to = std::min(to, std::max(first, second));
    return from <= to + 2; // a narrower miss may be rounding: the pixels around it are tested
}

} // namespace

// Orthographic: the figure's axis at the horizontal middle, the soles at 93 % of the height.
struct SkinRasterizer::Projection {
    Projection(QSizeF viewSize, double ratio)
        : originX(0.5 * viewSize.width() * ratio)
        , originY(0.93 * viewSize.height() * ratio)
        , scale(std::min(0.86 * viewSize.height() / 34, viewSize.width() / 30) * ratio)
    {
    }
    double x(const SkinPoint &p) const { return originX + p.x * scale; }
    double y(const SkinPoint &p) const { return originY - p.y * scale; }

    double originX;
    double originY;
    double scale;
};

const QImage &SkinRasterizer::render(const std::vector<SkinQuad> &quads, const QImage &skin,
                                     QSizeF viewSize, double ratio)
{
    prepare(
        QSize(int(std::ceil(viewSize.width() * ratio)), int(std::ceil(viewSize.height() * ratio)))
            .expandedTo(QSize(1, 1)));
    const Projection projection(viewSize, ratio);
    for (const SkinQuad &quad : quads)
        drawQuad(quad, skin, projection);
    m_frame.setDevicePixelRatio(ratio);
    return m_frame;
}

void SkinRasterizer::prepare(QSize size)
{
    constexpr RowSpan untouched{std::numeric_limits<int>::max(), -1};
    if (m_frame.size() != size) {
        m_frame = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_frame.fill(Qt::transparent);
        m_depth.assign(size_t(size.width()) * size_t(size.height()), emptyDepth);
        m_rowSpans.assign(size_t(size.height()), untouched);
        m_drawn = QRect();
        return;
    }
    const int width = m_frame.width();
    for (int row = m_drawn.top(); row <= m_drawn.bottom(); ++row) {
        RowSpan &span = m_rowSpans[size_t(row)];
        if (span.first > span.last)
            continue;
        auto *pixels = reinterpret_cast<quint32 *>(m_frame.scanLine(row));
        std::fill(pixels + span.first, pixels + span.last + 1, 0u);
        float *depth = m_depth.data() + size_t(row) * size_t(width);
        std::fill(depth + span.first, depth + span.last + 1, emptyDepth);
        span = untouched;
    }
    m_drawn = QRect();
}

bool SkinRasterizer::shadeTexels(const SkinQuad &quad, const QImage &skin)
{
    bool anyDrawn = false;
    const QRect &texture = quad.texture;
    m_texels.resize(size_t(texture.width()) * size_t(texture.height()));
    auto texel = m_texels.begin();
    for (int row = texture.top(); row <= texture.bottom(); ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(
            skin.constScanLine(std::clamp(row, 0, skin.height() - 1)));
        for (int column = texture.left(); column <= texture.right(); ++column) {
            const QRgb colour = line[std::clamp(column, 0, skin.width() - 1)];
            if (quad.overlay && qAlpha(colour) < 128) {
                *texel++ = 0;
                continue;
            }
            *texel++ = qRgb(int(qRed(colour) * quad.shade), int(qGreen(colour) * quad.shade),
                            int(qBlue(colour) * quad.shade));
            anyDrawn = true;
        }
    }
    return anyDrawn;
}

// Every pixel centre is solved as centre - P0 = a e1 + b e2 in screen space; a and b pick the
// texel and interpolate the depth. Along a row a and b only grow or only shrink, so the pixels
// where both are in range form one run: its ends are found by testing pixels exactly, from
// where the range can start and end (widened by one pixel against rounding), and the pixels
// between need no test.
void SkinRasterizer::drawQuad(const SkinQuad &quad, const QImage &skin,
                              const Projection &projection)
{
    const double x0 = projection.x(quad.p0);
    const double y0 = projection.y(quad.p0);
    const double e1x = projection.x(quad.p1) - x0;
    const double e1y = projection.y(quad.p1) - y0;
    const double e2x = projection.x(quad.p2) - x0;
    const double e2y = projection.y(quad.p2) - y0;
    const double det = e1x * e2y - e2x * e1y;
    if (!std::isfinite(det) || std::abs(det) < 1e-6 || quad.texture.isEmpty())
        return; // seen edge-on, or not a number

    const int width = m_frame.width();
    const int height = m_frame.height();
    const auto pixelRange = [](double a, double b, double c, double d, int size, int &first,
                               int &last) {
        const double low = std::floor(std::min({a, b, c, d}));
        const double high = std::ceil(std::max({a, b, c, d}));
        first = int(std::max(0.0, std::min(low, double(size))));
        last = int(std::min(double(size - 1), std::max(high, -1.0)));
        return first <= last;
    };
    int left, right, top, bottom;
    if (!pixelRange(x0, x0 + e1x, x0 + e2x, x0 + e1x + e2x, width, left, right)
        || !pixelRange(y0, y0 + e1y, y0 + e2y, y0 + e1y + e2y, height, top, bottom))
        return;
    if (!shadeTexels(quad, skin))
        return; // an overlay face without a single visible texel
    m_drawn |= QRect(QPoint(left, top), QPoint(right, bottom));
    const quint32 *texels = m_texels.data();
    const int textureWidth = quad.texture.width();
    const double texelsAcross = textureWidth;
    const double texelsDown = quad.texture.height();

    const double inverse = 1 / det;
    const double aPerX = e2y * inverse;
    const double aPerY = -e2x * inverse;
    const double bPerX = -e1y * inverse;
    const double bPerY = e1x * inverse;
    const double tolerance = quad.overlay ? 0 : baseSeamTolerance;
    const double low = -tolerance;
    const double high = 1 + tolerance;
    const double z0 = quad.p0.z;
    const double zPerA = quad.p1.z - z0;
    const double zPerB = quad.p2.z - z0;

    for (int row = top; row <= bottom; ++row) {
        const double dy = row + 0.5 - y0;
        const double aRow = dy * aPerY;
        const double bRow = dy * bPerY;
        double from = left + 0.5 - x0;
        double to = right + 0.5 - x0;
        if (!narrow(aRow, aPerX, low, high, from, to) || !narrow(bRow, bPerX, low, high, from, to))
            continue;
        int first = std::max(left, int(std::ceil(from + x0 - 0.5)) - 1);
        int last = std::min(right, int(std::floor(to + x0 - 0.5)) + 1);
        const auto inside = [&](int column) {
            const double dx = column + 0.5 - x0;
            const double a = aRow + dx * aPerX;
            const double b = bRow + dx * bPerX;
            return a >= low && a <= high && b >= low && b <= high;
        };
        while (first <= last && !inside(first))
            ++first;
        while (last > first && !inside(last))
            --last;
        if (first > last)
            continue;
        RowSpan &span = m_rowSpans[size_t(row)];
        span.first = std::min(span.first, first);
        span.last = std::max(span.last, last);

        auto *pixels = reinterpret_cast<quint32 *>(m_frame.scanLine(row));
        float *depth = m_depth.data() + size_t(row) * size_t(width);
        double centre = first + 0.5;
        for (int column = first; column <= last; ++column, centre += 1) {
            const double dx = centre - x0;
            const double a = aRow + dx * aPerX;
            const double b = bRow + dx * bPerX;
            const float z = float(z0 + a * zPerA + b * zPerB);
            if (!(z > depth[column]))
                continue;
            const int u = int(std::clamp(a, 0.0, lastFraction) * texelsAcross);
            const int v = int(std::clamp(b, 0.0, lastFraction) * texelsDown);
            const quint32 colour = texels[v * textureWidth + u];
            if (colour == 0)
                continue;
            depth[column] = z;
            pixels[column] = colour;
        }
    }
}
