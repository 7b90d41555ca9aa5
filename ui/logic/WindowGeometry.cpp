/*
 * Fits the designed content size into the given area less the frame allowance, then centres the
 * framed window in that area.
 */
#include "ui/logic/WindowGeometry.h"

namespace {

constexpr QSize designedSize(1180, 740);
constexpr QSize designedMinimum(960, 640);
// Title bars reach about 32 logical pixels and borders 8 on every side, at any scale.
constexpr QSize decoration(16, 40);

} // namespace

QSize windowDecorationAllowance()
{
    return decoration;
}

WindowGeometry windowGeometryFor(const QRect &available)
{
    if (available.isEmpty())
        return {designedSize, designedMinimum, QPoint(0, 0)};
    // At least 1 x 1, so an area smaller than the frame still yields a positive size.
    const QSize room = (available.size() - decoration).expandedTo(QSize(1, 1));
    const QSize size = designedSize.boundedTo(room);
    const QSize withFrame = size + decoration;
    // An area of 1920 x 1080 at the origin gives (362, 150).
    const QPoint framePosition =
        available.topLeft()
        + QPoint((available.width() - withFrame.width()) / 2,
                 (available.height() - withFrame.height()) / 2);
    return {size, designedMinimum.boundedTo(size), framePosition};
}
