/*
 * Composes one picture from two grabs: the left strip of the window and a label styled as the
 * tooltip. Sizes are worked out in logical pixels and scaled by the window's pixel ratio.
 */
#include "selftest/RailCloseUp.h"

#include "selftest/ShotGrabs.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int railStripWidth = 76;
// Room beside the strip for the tooltip's gap and its shadow.
constexpr int tooltipRoom = 112;
constexpr int tooltipGap = 12;
const QColor canvasColour(0x11, 0x12, 0x14);

} // namespace

QPixmap railTooltipCloseUp(QWidget &window, const QAbstractButton *hovered)
{
    const QPixmap grab = ShotGrabs::grabWhole(window);
    const qreal ratio = grab.devicePixelRatio();
    // copy() counts in device pixels: at a ratio of 2 the 76 wide strip is 152 pixels. Setting the
    // ratio afterwards makes it draw 76 wide again.
    QPixmap strip = grab.copy(0, 0, int(railStripWidth * ratio), grab.height());
    strip.setDevicePixelRatio(ratio);

    QLabel tooltip;
    tooltip.setTextFormat(Qt::RichText);
    tooltip.setText(hovered ? hovered->toolTip() : QString());
    tooltip.setStyleSheet(u"QLabel { background: #1f2026; color: #ececf1; border: 1px solid "
                          "#34353c; border-radius: 8px; padding: 7px 10px; font-size: 12px; }"_s);
    tooltip.adjustSize();
    const QPixmap label = tooltip.grab();

    QPixmap canvas(int((tooltip.width() + tooltipRoom) * ratio), grab.height());
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(canvasColour);
    QPainter painter(&canvas);
    painter.drawPixmap(0, 0, strip);
    if (hovered) {
        // Centres the tooltip on the button's height: for a button 48 high and a tooltip 30 high
        // it starts 9 below the button's top.
        const QPoint at = hovered->mapTo(
            &window, QPoint(hovered->width() + tooltipGap, (hovered->height() - tooltip.height()) / 2));
        painter.drawPixmap(at, label);
    }
    return canvas;
}
