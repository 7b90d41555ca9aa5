#include "ui/widgets/PieceRefresh.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

int channelDistance(QRgb a, QRgb b)
{
    int distance = 0;
    for (int shift = 0; shift < 32; shift += 8)
        distance = std::max(distance, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return distance;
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
        const auto *now = reinterpret_cast<const QRgb *>(picture.constScanLine(row));
        const auto *shown = reinterpret_cast<const QRgb *>(m_shown.constScanLine(row));
        for (int column = piece.left(); column <= piece.right(); ++column) {
            if (now[column] != shown[column]
                && channelDistance(now[column], shown[column]) > m_tolerance)
                return true;
        }
    }
    return false;
}
