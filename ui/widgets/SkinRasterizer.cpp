#include "ui/widgets/SkinRasterizer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define HALVORAN_SKIN_SSE2 1
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define HALVORAN_SKIN_AVX2 1
#endif

namespace {

using Path = SkinRasterizer::Path;

// Nothing drawn yet: below every depth, and the same in each of its four bytes, so a clear is
// a memset rather than a loop of float stores.
constexpr unsigned char emptyDepthByte = 0xfe;
constexpr float emptyDepth = std::bit_cast<float>(0xfefefefeu); // about -1.7e38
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

// One quad's rule for the pixels of a row: a and b from the column, the depth from a and b,
// the texel from a and b.
struct QuadRule {
    double x0;
    double aPerX;
    double bPerX;
    double z0;
    double zPerA;
    double zPerB;
    const quint32 *texels; // shaded, 0 where the quad has no texel
    int textureWidth;
    double texelsAcross;
    double texelsDown;
};

#ifdef HALVORAN_SKIN_AVX2
// The same four-pixel step in one 256-bit register per quantity, with a gather for the texels:
// about half the instructions of the SSE2 step. No FMA: a fused multiply-add would round once
// where the plain loop rounds twice. Returns the first column it left undrawn.
__attribute__((target("avx2"))) int drawRunAvx2(const QuadRule &rule, double aRow, double bRow,
                                                int column, int last, quint32 *pixels, float *depth)
{
    const __m256d x0 = _mm256_set1_pd(rule.x0);
    const __m256d aStart = _mm256_set1_pd(aRow);
    const __m256d bStart = _mm256_set1_pd(bRow);
    const __m256d aPerX = _mm256_set1_pd(rule.aPerX);
    const __m256d bPerX = _mm256_set1_pd(rule.bPerX);
    const __m256d z0 = _mm256_set1_pd(rule.z0);
    const __m256d zPerA = _mm256_set1_pd(rule.zPerA);
    const __m256d zPerB = _mm256_set1_pd(rule.zPerB);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d highest = _mm256_set1_pd(lastFraction);
    const __m256d across = _mm256_set1_pd(rule.texelsAcross);
    const __m256d down = _mm256_set1_pd(rule.texelsDown);
    const __m256d four = _mm256_set1_pd(4);
    const __m128i widthAndOne = _mm_set1_epi32(rule.textureWidth | (1 << 16));
    const auto *texels = reinterpret_cast<const int *>(rule.texels);
    __m256d centre = _mm256_set_pd(column + 3.5, column + 2.5, column + 1.5, column + 0.5);
    for (; column + 3 <= last; column += 4) {
        const __m256d dx = _mm256_sub_pd(centre, x0);
        centre = _mm256_add_pd(centre, four);
        const __m256d a = _mm256_add_pd(aStart, _mm256_mul_pd(dx, aPerX));
        const __m256d b = _mm256_add_pd(bStart, _mm256_mul_pd(dx, bPerX));
        const __m128 z = _mm256_cvtpd_ps(
            _mm256_add_pd(_mm256_add_pd(z0, _mm256_mul_pd(a, zPerA)), _mm256_mul_pd(b, zPerB)));
        const __m128 stored = _mm_loadu_ps(depth + column);
        const __m128 nearer = _mm_cmpgt_ps(z, stored);
        if (_mm_movemask_ps(nearer) == 0)
            continue;
        const __m128i u = _mm256_cvttpd_epi32(
            _mm256_mul_pd(_mm256_min_pd(_mm256_max_pd(a, zero), highest), across));
        const __m128i v = _mm256_cvttpd_epi32(
            _mm256_mul_pd(_mm256_min_pd(_mm256_max_pd(b, zero), highest), down));
        // v x width + u in each lane, both below 2^15: one multiply-add of 16-bit halves.
        const __m128i index = _mm_madd_epi16(_mm_or_si128(v, _mm_slli_epi32(u, 16)), widthAndOne);
        const __m128i colours = _mm_i32gather_epi32(texels, index, 4);
        const __m128i drawn = _mm_andnot_si128(_mm_cmpeq_epi32(colours, _mm_setzero_si128()),
                                               _mm_castps_si128(nearer));
        auto *pixelsAt = reinterpret_cast<__m128i *>(pixels + column);
        _mm_storeu_si128(pixelsAt, _mm_blendv_epi8(_mm_loadu_si128(pixelsAt), colours, drawn));
        _mm_storeu_ps(depth + column, _mm_blendv_ps(stored, z, _mm_castsi128_ps(drawn)));
    }
    return column;
}

bool hasAvx2()
{
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#endif

#ifdef HALVORAN_SKIN_SSE2
// Four pixels at a time: every lane does the same operations in the same order as the plain
// loop, so the pixels are the same bit for bit. Returns the first column it left undrawn.
int drawRunSse2(const QuadRule &rule, double aRow, double bRow, int column, int last,
                quint32 *pixels, float *depth)
{
    const __m128d x0 = _mm_set1_pd(rule.x0);
    const __m128d aStart = _mm_set1_pd(aRow);
    const __m128d bStart = _mm_set1_pd(bRow);
    const __m128d aPerX = _mm_set1_pd(rule.aPerX);
    const __m128d bPerX = _mm_set1_pd(rule.bPerX);
    const __m128d z0 = _mm_set1_pd(rule.z0);
    const __m128d zPerA = _mm_set1_pd(rule.zPerA);
    const __m128d zPerB = _mm_set1_pd(rule.zPerB);
    const __m128d zero = _mm_setzero_pd();
    const __m128d highest = _mm_set1_pd(lastFraction);
    const __m128d across = _mm_set1_pd(rule.texelsAcross);
    const __m128d down = _mm_set1_pd(rule.texelsDown);
    const __m128d four = _mm_set1_pd(4);
    const __m128i widthAndOne = _mm_set1_epi32(rule.textureWidth | (1 << 16));
    // Pixel centres, exact in a double: column + 0.5.
    __m128d centreLow = _mm_set_pd(column + 1.5, column + 0.5);
    __m128d centreHigh = _mm_set_pd(column + 3.5, column + 2.5);
    for (; column + 3 <= last; column += 4) {
        const __m128d dxLow = _mm_sub_pd(centreLow, x0);
        const __m128d dxHigh = _mm_sub_pd(centreHigh, x0);
        centreLow = _mm_add_pd(centreLow, four);
        centreHigh = _mm_add_pd(centreHigh, four);
        const __m128d aLow = _mm_add_pd(aStart, _mm_mul_pd(dxLow, aPerX));
        const __m128d aHigh = _mm_add_pd(aStart, _mm_mul_pd(dxHigh, aPerX));
        const __m128d bLow = _mm_add_pd(bStart, _mm_mul_pd(dxLow, bPerX));
        const __m128d bHigh = _mm_add_pd(bStart, _mm_mul_pd(dxHigh, bPerX));
        const __m128d zLow =
            _mm_add_pd(_mm_add_pd(z0, _mm_mul_pd(aLow, zPerA)), _mm_mul_pd(bLow, zPerB));
        const __m128d zHigh =
            _mm_add_pd(_mm_add_pd(z0, _mm_mul_pd(aHigh, zPerA)), _mm_mul_pd(bHigh, zPerB));
        const __m128 z = _mm_movelh_ps(_mm_cvtpd_ps(zLow), _mm_cvtpd_ps(zHigh));
        const __m128 stored = _mm_loadu_ps(depth + column);
        if (_mm_movemask_ps(_mm_cmpgt_ps(z, stored)) == 0)
            continue;
        const auto texel = [&](__m128d low, __m128d high, __m128d size) {
            const __m128i indexLow =
                _mm_cvttpd_epi32(_mm_mul_pd(_mm_min_pd(_mm_max_pd(low, zero), highest), size));
            const __m128i indexHigh =
                _mm_cvttpd_epi32(_mm_mul_pd(_mm_min_pd(_mm_max_pd(high, zero), highest), size));
            return _mm_unpacklo_epi64(indexLow, indexHigh);
        };
        // v x width + u in each lane, both below 2^15: one multiply-add of 16-bit halves.
        const __m128i index = _mm_madd_epi16(
            _mm_or_si128(texel(bLow, bHigh, down), _mm_slli_epi32(texel(aLow, aHigh, across), 16)),
            widthAndOne);
        const quint32 *texels = rule.texels;
        const __m128i colours = _mm_set_epi32(
            int(texels[_mm_extract_epi16(index, 6)]), int(texels[_mm_extract_epi16(index, 4)]),
            int(texels[_mm_extract_epi16(index, 2)]), int(texels[_mm_extract_epi16(index, 0)]));
        // Drawn where nearer and where the quad has a texel.
        const __m128i drawn = _mm_andnot_si128(_mm_cmpeq_epi32(colours, _mm_setzero_si128()),
                                               _mm_castps_si128(_mm_cmpgt_ps(z, stored)));
        auto *pixelsAt = reinterpret_cast<__m128i *>(pixels + column);
        _mm_storeu_si128(pixelsAt,
                         _mm_or_si128(_mm_and_si128(drawn, colours),
                                      _mm_andnot_si128(drawn, _mm_loadu_si128(pixelsAt))));
        const __m128 drawnDepth = _mm_castsi128_ps(drawn);
        _mm_storeu_ps(depth + column,
                      _mm_or_ps(_mm_and_ps(drawnDepth, z), _mm_andnot_ps(drawnDepth, stored)));
    }
    return column;
}
#endif

// The rule itself, one pixel at a time; the wide paths leave it the last few pixels of a row.
void drawRunPlain(const QuadRule &rule, double aRow, double bRow, int column, int last,
                  quint32 *pixels, float *depth)
{
    double centre = column + 0.5;
    for (; column <= last; ++column, centre += 1) {
        const double dx = centre - rule.x0;
        const double a = aRow + dx * rule.aPerX;
        const double b = bRow + dx * rule.bPerX;
        const float z = float(rule.z0 + a * rule.zPerA + b * rule.zPerB);
        if (!(z > depth[column]))
            continue;
        const int u = int(std::clamp(a, 0.0, lastFraction) * rule.texelsAcross);
        const int v = int(std::clamp(b, 0.0, lastFraction) * rule.texelsDown);
        const quint32 colour = rule.texels[v * rule.textureWidth + u];
        if (colour == 0)
            continue;
        depth[column] = z;
        pixels[column] = colour;
    }
}

// Draws the pixels first to last of a row (aRow, bRow: a and b at dx = 0) where the quad lies
// nearer than what is there.
void drawRun(Path path, const QuadRule &rule, double aRow, double bRow, int first, int last,
             quint32 *pixels, float *depth)
{
    int column = first;
    switch (path) {
    case Path::Avx2:
#ifdef HALVORAN_SKIN_AVX2
        column = drawRunAvx2(rule, aRow, bRow, column, last, pixels, depth);
#endif
        break;
    case Path::Sse2:
#ifdef HALVORAN_SKIN_SSE2
        column = drawRunSse2(rule, aRow, bRow, column, last, pixels, depth);
#endif
        break;
    case Path::Plain:
        break;
    }
    drawRunPlain(rule, aRow, bRow, column, last, pixels, depth);
}

bool canRun(Path path)
{
    switch (path) {
    case Path::Avx2:
#ifdef HALVORAN_SKIN_AVX2
        return hasAvx2();
#else
        return false;
#endif
    case Path::Sse2:
#ifdef HALVORAN_SKIN_SSE2
        return true;
#else
        return false;
#endif
    case Path::Plain:
        break;
    }
    return true;
}

// The path a test pinned, or -1 for the fastest. Frames may be drawn on a worker thread.
std::atomic<int> pinnedPath{-1};

Path currentPath()
{
    const int pinned = pinnedPath.load();
    if (pinned >= 0)
        return static_cast<Path>(pinned);
    return canRun(Path::Avx2) ? Path::Avx2 : canRun(Path::Sse2) ? Path::Sse2 : Path::Plain;
}

} // namespace

bool SkinRasterizer::pinPathForTesting(std::optional<Path> path)
{
    if (path && !canRun(*path))
        return false;
    pinnedPath.store(path ? static_cast<int>(*path) : -1);
    return true;
}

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
    const Path path = currentPath();
    for (const SkinQuad &quad : quads)
        drawQuad(quad, skin, projection, path);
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
        std::memset(depth + span.first, emptyDepthByte,
                    size_t(span.last - span.first + 1) * sizeof(float));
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
                              const Projection &projection, Path path)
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

    const double inverse = 1 / det;
    const double aPerX = e2y * inverse;
    const double aPerY = -e2x * inverse;
    const double bPerX = -e1y * inverse;
    const double bPerY = e1x * inverse;
    const double tolerance = quad.overlay ? 0 : baseSeamTolerance;
    const double low = -tolerance;
    const double high = 1 + tolerance;
    const QuadRule rule{x0,
                        aPerX,
                        bPerX,
                        quad.p0.z,
                        quad.p1.z - quad.p0.z,
                        quad.p2.z - quad.p0.z,
                        m_texels.data(),
                        quad.texture.width(),
                        double(quad.texture.width()),
                        double(quad.texture.height())};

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

        drawRun(path, rule, aRow, bRow, first, last,
                reinterpret_cast<quint32 *>(m_frame.scanLine(row)),
                m_depth.data() + size_t(row) * size_t(width));
    }
}
