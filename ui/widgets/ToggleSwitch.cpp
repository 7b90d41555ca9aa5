/*
 * Draws an on/off switch from a single number, the slide's value between 0 and 1. A change of the
 * checked state starts the slide towards its end value, and each paint takes both the knob's place
 * and the colours from the value reached so far. Setting the state without animation skips the
 * slide by blocking the signal that starts it and then placing the knob directly.
 */
#include "ui/widgets/ToggleSwitch.h"

#include "ui/theme/Palette.h"

#include <QPainter>
#include <QSignalBlocker>

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(42, 24);
    setupAnimation(m_slide, this, 150, QEasingCurve::OutCubic);
    // Hung on toggled rather than on clicks, so a setChecked() from code slides too; setting the
    // state it already has emits nothing and starts no slide.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) { animateTo(m_slide, checked ? 1 : 0); });
}

ToggleSwitch::~ToggleSwitch() = default;

void ToggleSwitch::setCheckedWithoutAnimation(bool checked)
{
    {
        // Blocks the constructor's own connection along with outside listeners, so the knob does
        // not follow by itself and is placed below.
        const QSignalBlocker blocker(this);
        setChecked(checked);
    }
    setKnobPosition(checked ? 1 : 0);
}

void ToggleSwitch::setKnobPosition(double position)
{
    // Stopped before the value is written, or a slide still under way would carry the knob off
    // again.
    m_slide.animation.stop();
    m_slide.value = position;
    update();
}

namespace {

    // The switch's colours at knob position t; a disabled switch takes the theme's disabled
    // look (the checked check box's #34353c, dim text for the knob), so it no longer reads as
    // something to click.
    struct SwitchColours {
        QColor trackStart;
        QColor trackEnd;
        QColor outline;
        QColor knob;
    };

    SwitchColours switchColours(double t, bool enabled)
    {
        if (!enabled) {
            // Opaque, so that the slide darkens or lightens steadily.
            const QColor track = mixColor(QColor(0x1c, 0x1d, 0x20), QColor(0x34, 0x35, 0x3c), t);
            return {track, track, mixColor(QColor(0x2a, 0x2b, 0x31), QColor(0x3a, 0x3b, 0x43), t),
                    mixColor(QColor(0x55, 0x56, 0x5e), dimTextColor, t)};
        }
        const QColor faint(255, 255, 255, 26);
        return {mixColor(faint, accentColor, t), mixColor(faint, accentLightColor, t),
                mixColor(QColor(255, 255, 255, 30), withAlpha(accentLightColor, 120), t),
                mixColor(QColor(0xbe, 0xbf, 0xc8), Qt::white, t)};
    }

} // namespace

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_slide.value;
    // One pixel in from the edge, since half of the outline's width falls outside the rectangle it
    // is drawn on.
    const QRectF r(1, 1, width() - 2, height() - 2);
    const SwitchColours colours = switchColours(t, isEnabled());

    QLinearGradient track(r.topLeft(), r.bottomRight());
    track.setColorAt(0, colours.trackStart);
    track.setColorAt(1, colours.trackEnd);
    painter.setBrush(track);
    painter.setPen(QPen(colours.outline, 1));
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);

    const double d = r.height() - 6;
    // The knob keeps 3 px from either end of the track. At 42 x 24 the track is 40 x 22 and the
    // knob 16 wide, so x runs over 40 - 16 - 6 = 18 px, from 4 (off) to 22 (on).
    const double x = r.left() + 3 + (r.width() - d - 6) * t;
    painter.setPen(Qt::NoPen);
    // The shadow goes first and 0.8 px lower, so the knob covers all of it but a thin lower rim.
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawEllipse(QRectF(x, r.top() + 3.8, d, d));
    painter.setBrush(colours.knob);
    painter.drawEllipse(QRectF(x, r.top() + 3, d, d));
}
