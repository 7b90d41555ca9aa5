#pragma once

#include <QWidget>

#include <functional>

// The opaque middle of a widget whose rim is translucent (a card with rounded corners). Qt
// repaints everything beneath a translucent widget on each of its updates, so a card animated in
// full would drag the window's background and every ancestor along on each frame. This child
// covers the middle, leaves the rim and corners (inset by margin, corners of cornerSize cut
// out) to its owner, and paints there with the owner's own paint function, so updates of the
// middle stop at it. Stays below the owner's other children. GUI thread only.
class OpaqueInset : public QWidget
{
public:
    // paint draws the owner with the owner's top-left corner at origin in the painter's
    // coordinates, over area; everything it draws inside the inset must be opaque.
    using Paint = std::function<void(QPainter &painter, QPoint origin, QRect area)>;
    OpaqueInset(QWidget *owner, Paint paint);

    // Follows the owner's size; hidden while margin < 0 (the owner is opaque all over).
    void place(int margin, int cornerSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Paint m_paint;
};
