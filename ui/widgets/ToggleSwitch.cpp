#include "ui/widgets/ToggleSwitch.h"

#include "ui/theme/Palette.h"

#include <QPainter>
#include <QSignalBlocker>

namespace Pages {

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(42, 24);
    setupAnimation(m_slide, this, 150, QEasingCurve::OutCubic);
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) { animateTo(m_slide, checked ? 1 : 0); });
}

ToggleSwitch::~ToggleSwitch() = default;

void ToggleSwitch::setCheckedWithoutAnimation(bool checked)
{
    {
        const QSignalBlocker blocker(this);
        setChecked(checked);
    }
    setKnobPosition(checked ? 1 : 0);
}

void ToggleSwitch::setKnobPosition(double position)
{
    m_slide.animation.stop();
    m_slide.value = position;
    update();
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_slide.value;
    const QRectF r(1, 1, width() - 2, height() - 2);
    const QColor faint(255, 255, 255, 26);

    QLinearGradient track(r.topLeft(), r.bottomRight());
    track.setColorAt(0, mixColor(faint, accentColor, t));
    track.setColorAt(1, mixColor(faint, accentLightColor, t));
    painter.setBrush(track);
    painter.setPen(QPen(mixColor(QColor(255, 255, 255, 30), withAlpha(accentLightColor, 120), t), 1));
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);

    const double d = r.height() - 6;
    const double x = r.left() + 3 + (r.width() - d - 6) * t;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawEllipse(QRectF(x, r.top() + 3.8, d, d));
    painter.setBrush(mixColor(QColor(0xbe, 0xbf, 0xc8), Qt::white, t));
    painter.drawEllipse(QRectF(x, r.top() + 3, d, d));
}

} // namespace Pages
