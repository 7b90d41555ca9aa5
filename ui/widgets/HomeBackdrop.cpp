#include "ui/widgets/HomeBackdrop.h"

#include "ui/widgets/PaintBands.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define HALVORAN_BACKDROP_SSE2
#endif

namespace {

// The gradient of the home sheet's #halvoranHome rule, which the two keep alike: centre and
// focal point at the top-right corner, the radius in fractions of the width and the height.
constexpr double glowRadius = 1.15;
const QGradientStops glowStops = {{0, QColor(0x1d, 0x1a, 0x36)},
                                  {0.5, QColor(0x12, 0x13, 0x17)},
                                  {1, QColor(0x0f, 0x10, 0x13)}};

// Qt looks a gradient's colours up in a table of this many entries.
constexpr int tableSize = 1024;
// Rows per band of a repaint: a band stays below the size the raster engine hands to its pool.
constexpr int bandRows = 16;

using ColourTable = std::array<uint, tableSize>;

// Entry i is the colour at position i / 1023, taken from Qt's own gradient code: a linear
// gradient whose pixel centres fall on those positions.
ColourTable makeColourTable()
{
    QImage strip(tableSize, 1, QImage::Format_RGB32);
    QLinearGradient gradient(0.5, 0, tableSize - 0.5, 0);
    gradient.setStops(glowStops);
    QPainter(&strip).fillRect(strip.rect(), gradient);
    ColourTable table;
    const auto *pixels = reinterpret_cast<const uint *>(strip.constScanLine(0));
    std::copy(pixels, pixels + tableSize, table.begin());
    return table;
}

const ColourTable &colourTable()
{
    static const ColourTable table = makeColourTable();
    return table;
}

// The squared distance share of each pixel centre along one axis, whose glow centre lies at
// fraction centre of extent pixels.
void fillTerms(std::vector<float> &terms, double extent, double centre)
{
    terms.resize(size_t(std::ceil(extent)));
    for (size_t i = 0; i < terms.size(); ++i) {
        const double offset = ((double(i) + 0.5) / extent - centre) / glowRadius;
        terms[i] = float(offset * offset);
    }
}

} // namespace

namespace Pages {

HomeBackdrop::HomeBackdrop(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void HomeBackdrop::prepare(QSize size)
{
    const double ratio = devicePixelRatioF();
    m_prepared.start({size, ratio}, [devicePixels = QSizeF(size) * ratio] {
        Prepared prepared{makeTables(devicePixels), QImage()};
        prepared.pixels = QImage(int(std::ceil(devicePixels.width())),
                                 int(std::ceil(devicePixels.height())), QImage::Format_RGB32);
        renderPixels(prepared.tables, prepared.pixels, QPoint(0, 0));
        return prepared;
    });
}

HomeBackdrop::Tables HomeBackdrop::makeTables(QSizeF devicePixels)
{
    Tables tables{devicePixels, {}, {}};
    fillTerms(tables.columnTerms, devicePixels.width(), 1);
    fillTerms(tables.rowTerms, devicePixels.height(), 0);
    return tables;
}

void HomeBackdrop::renderPixels(const Tables &tables, QImage &image, QPoint origin)
{
    const ColourTable &table = colourTable();
    const int columns = std::min(image.width(), int(tables.columnTerms.size()) - origin.x());
    const int rows = std::min(image.height(), int(tables.rowTerms.size()) - origin.y());
    const float *columnTerms = tables.columnTerms.data() + origin.x();
    constexpr float lastIndex = tableSize - 1;
    for (int y = 0; y < rows; ++y) {
        const float rowTerm = tables.rowTerms[size_t(origin.y() + y)];
        auto *line = reinterpret_cast<uint *>(image.scanLine(y));
        int x = 0;
#ifdef HALVORAN_BACKDROP_SSE2
        // Four square roots at a time: the whole window is a million of them on the first frame.
        const __m128 rowTerms = _mm_set1_ps(rowTerm);
        for (; x + 4 <= columns; x += 4) {
            const __m128 distance = _mm_sqrt_ps(_mm_add_ps(_mm_loadu_ps(columnTerms + x), rowTerms));
            const __m128 position = _mm_min_ps(
                _mm_add_ps(_mm_mul_ps(distance, _mm_set1_ps(lastIndex)), _mm_set1_ps(0.5f)),
                _mm_set1_ps(lastIndex));
            alignas(16) int indices[4];
            _mm_store_si128(reinterpret_cast<__m128i *>(indices), _mm_cvttps_epi32(position));
            for (int i = 0; i < 4; ++i)
                line[x + i] = table[size_t(indices[i])];
        }
#endif
        for (; x < columns; ++x) {
            // Past the last stop the gradient pads with the last colour.
            const float position =
                std::min(std::sqrt(columnTerms[x] + rowTerm) * lastIndex + 0.5f, lastIndex);
            line[x] = table[size_t(position)];
        }
    }
}

void HomeBackdrop::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const double ratio = paintedDeviceRatio(painter);
    const QSizeF devicePixels = QSizeF(size()) * ratio;
    const QRect whole(0, 0, int(std::ceil(devicePixels.width())),
                      int(std::ceil(devicePixels.height())));
    // The whole picture is kept only for the paint that takes it; repaints of parts work out
    // just their pixels.
    QImage prepared;
    if (std::optional<Prepared> taken = m_prepared.take({size(), ratio})) {
        m_tables = std::move(taken->tables);
        prepared = std::move(taken->pixels);
        prepared.setDevicePixelRatio(ratio);
    } else if (m_tables.devicePixels != devicePixels) {
        m_tables = makeTables(devicePixels);
    }
    for (const QRect &area : event->region()) {
        const QRect pixels =
            QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect()
            & whole;
        if (!prepared.isNull()) {
            painter.drawImage(QPointF(pixels.topLeft()) / ratio, prepared, QRectF(pixels));
            continue;
        }
        for (int top = pixels.top(); top <= pixels.bottom(); top += bandRows) {
            const QRect band(pixels.left(), top, pixels.width(),
                             std::min(bandRows, pixels.bottom() + 1 - top));
            m_band.resize(size_t(band.width()) * size_t(band.height()));
            QImage image(reinterpret_cast<uchar *>(m_band.data()), band.width(), band.height(),
                         band.width() * 4, QImage::Format_RGB32);
            renderPixels(m_tables, image, band.topLeft());
            image.setDevicePixelRatio(ratio);
            painter.drawImage(QPointF(band.topLeft()) / ratio, image);
        }
    }
}

} // namespace Pages
