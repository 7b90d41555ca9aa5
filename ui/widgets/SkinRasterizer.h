#pragma once

#include "ui/widgets/SkinFigure.h"

#include <QImage>
#include <QSize>

#include <optional>
#include <vector>

// Draws the figure's quads into an off-screen image with a depth buffer, without antialiasing.
// The image and the depth buffer are kept between frames and reallocated only on a size change;
// each frame clears just the pixels of each row the previous one drew on. One thread at a time.
class SkinRasterizer
{
public:
    // How a quad's rows are drawn: pixel by pixel, or four at a time with SSE2 or AVX2. Each
    // gives the same pixels bit for bit; the fastest this build and CPU run is used.
    enum class Path { Plain, Sse2, Avx2 };

    // Draws every later frame with path, so a test can hold each path to the plain rule; nullopt
    // returns to the fastest. False, and nothing pinned, for a path this build or CPU can't run.
    // For tests only; call it while no frame is being drawn.
    static bool pinPathForTesting(std::optional<Path> path);

    // Renders the quads, in order, for a view of viewSize logical pixels at the given pixel
    // ratio: the image is ceil(width x ratio) x ceil(height x ratio) pixels and carries that
    // ratio. Figure pixels are opaque, everything else transparent. The reference stays valid
    // until the next render.
    const QImage &render(const std::vector<SkinQuad> &quads, const QImage &skin, QSizeF viewSize,
                         double ratio);

    // The pixels the last render may have drawn on; outside them the image is transparent.
    QRect drawnRect() const { return m_drawn; }

private:
    struct Projection;

    void prepare(QSize size);
    void drawQuad(const SkinQuad &quad, const QImage &skin, const Projection &projection,
                  Path path);
    // Fills m_texels; false when the quad has no texel to draw.
    bool shadeTexels(const SkinQuad &quad, const QImage &skin);

    QImage m_frame;
    std::vector<float> m_depth;
    QRect m_drawn;                 // pixels touched since the last clear
    // Per row, the columns touched since the last clear (first > last: none); a turning figure
    // covers about half of its bounding box.
    struct RowSpan {
        int first;
        int last;
    };
    std::vector<RowSpan> m_rowSpans;
    std::vector<quint32> m_texels; // the current quad's texels, shaded; 0 means not drawn
};
