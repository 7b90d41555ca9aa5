/*
 * Finds the pieces of a picture that have changed by more than a tolerance since they were last
 * reported. A kept copy of the picture is overwritten only where a piece is reported, so a slow
 * drift adds up against the old pixels until it passes the tolerance. Another piece list, size or
 * format starts over with every piece due. Rows are read and copied at four bytes a pixel, so the
 * picture needs a 32-bit format.
 */
#include "ui/widgets/PieceRefresh.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define HALVORAN_PIECES_SSE2 1
#endif

namespace {

// The largest difference among the four channels, alpha included: 0xff102030 and 0xff142030 are 4
// apart.
int channelDistance(QRgb a, QRgb b)
{
    int distance = 0;
    for (int shift = 0; shift < 32; shift += 8)
        distance = std::max(distance, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return distance;
}

// Whether a channel of the pixels first to last differs by more than tolerance.
bool rowMoved(const QRgb *now, const QRgb *shown, int first, int last, int tolerance)
{
    int column = first;
#ifdef HALVORAN_PIECES_SSE2
    // Sixteen channels at a time: the distance of unsigned bytes is the larger of the two
    // saturated differences, and what remains of it after the tolerance must be zero.
    const __m128i allowed = _mm_set1_epi8(char(std::clamp(tolerance, 0, 255)));
    for (; column + 3 <= last; column += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(now + column));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(shown + column));
        const __m128i distance = _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
        // With a tolerance of 2, a distance of 5 leaves 3 and a distance of 2 leaves 0.
        const __m128i over = _mm_subs_epu8(distance, allowed);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) != 0xffff)
            return true;
    }
#endif
    // Takes the up to three pixels the blocks of four leave over, or the whole row without SSE2.
    for (; column <= last; ++column) {
        if (now[column] != shown[column] && channelDistance(now[column], shown[column]) > tolerance)
            return true;
    }
    return false;
}

} // namespace

QList<int> PieceRefresh::due(const QImage &picture, const QList<QRect> &pieces)
{
    QList<int> result;
    const bool fresh = pieces != m_pieces || m_shown.size() != picture.size()
        || m_shown.format() != picture.format();
    if (fresh) {
        m_pieces = pieces;
        m_shown = picture.copy();
        for (int i = 0; i < pieces.size(); ++i)
            result.append(i);
        return result;
    }
    for (int i = 0; i < pieces.size(); ++i) {
        // Clipping keeps the row reads and copies inside both images; a piece wholly outside is
        // reported only on a fresh start.
        const QRect piece = pieces.at(i) & picture.rect();
        if (piece.isEmpty() || !moved(picture, piece))
            continue;
        result.append(i);
        for (int row = piece.top(); row <= piece.bottom(); ++row)
            std::memcpy(m_shown.scanLine(row) + piece.left() * 4,
                        picture.constScanLine(row) + piece.left() * 4, size_t(piece.width()) * 4);
    }
    return result;
}

bool PieceRefresh::moved(const QImage &picture, const QRect &piece) const
{
    for (int row = piece.top(); row <= piece.bottom(); ++row) {
        if (rowMoved(reinterpret_cast<const QRgb *>(picture.constScanLine(row)),
                     reinterpret_cast<const QRgb *>(m_shown.constScanLine(row)), piece.left(),
                     piece.right(), m_tolerance))
            return true;
    }
    return false;
}
