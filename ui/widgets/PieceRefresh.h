#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// Picks the pieces of a picture that changes a little on every frame that are worth showing
// again. A piece is due once one of its pixels has moved more than a tolerance from what was
// last shown there: a slow drift reaches the screen in steps of at most that many levels, while
// anything faster (a twinkle, a passing streak) is due at once. For thin, cheap-to-compare areas
// whose repaint is dear, such as the translucent rim of a card, which drags everything beneath
// it along. GUI thread only.
class PieceRefresh
{
public:
    explicit PieceRefresh(int tolerance)
        : m_tolerance(tolerance)
    {
    }

    // The indexes of the pieces (in device pixels of picture, a 32-bit image) to show now; from
    // here on they count as shown. Every piece is due after a change of the pieces or of the
    // picture's size.
    QList<int> due(const QImage &picture, const QList<QRect> &pieces);

private:
    bool moved(const QImage &picture, const QRect &piece) const;

    int m_tolerance;
    QList<QRect> m_pieces;
    QImage m_shown; // the picture's pixels as last shown, piece by piece
};
