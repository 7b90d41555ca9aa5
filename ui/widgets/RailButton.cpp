#include "ui/widgets/RailButton.h"

#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/KeyboardFocusRing.h"

#include <QPainter>

#include <QEvent>

#include <algorithm>

namespace {

// How much of the current page's white icon shows while the button is disabled: still the
// brightest of the rail, but plainly out of reach.
constexpr double disabledCheckedOpacity = 0.45;

} // namespace

RailButton::RailButton(const QString &text, const QString &iconName, QWidget *parent)
    : QPushButton(text, parent)
    , m_iconName(iconName)
    , m_mouse(this, {.hoverMs = 180, .pressMs = 110, .pressButtons = Qt::AllButtons})
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(48, 48);
    setProperty(KeyboardFocusRing::radiusProperty, 14);
    setToolTip(text);
    setupAnimation(m_check, this, 240, QEasingCurve::OutCubic);
    m_iconNormal = iconPixmap(iconName, mutedTextColor, 20, 2);
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) { animateTo(m_check, checked ? 1 : 0); });
}

RailButton::~RailButton() = default;

const QPixmap &RailButton::stateIcon(QPixmap &icon, const QColor &colour)
{
    if (icon.isNull())
        icon = iconPixmap(m_iconName, colour, 20, 2);
    return icon;
}

void RailButton::changeEvent(QEvent *event)
{
    // A pointing hand would promise a click that does nothing.
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QPushButton::changeEvent(event);
}

void RailButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    if (!isEnabled()) {
        // Neither hover nor press shows; the mouse may rest on it, and its hover comes back with
        // the button.
        const QPointF iconAt(centre.x() - 10, centre.y() - 10);
        painter.setOpacity(1 - m_check.value);
        painter.drawPixmap(iconAt, stateIcon(m_iconDisabled, dimTextColor));
        painter.setOpacity(m_check.value * disabledCheckedOpacity);
        painter.drawPixmap(iconAt, stateIcon(m_iconChecked, Qt::white));
        return;
    }
    const double scale = 1 - 0.06 * m_mouse.press.value;
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);

    const double check = m_check.value;
    const double h = (1 - check) * m_mouse.hover.value; // a checked button shows no hover
    if (h > 0.01) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, int(14 * h)));
        painter.drawRoundedRect(QRectF(2, 2, width() - 4, height() - 4), 14, 14);
    }

    const QPointF iconAt(centre.x() - 10, centre.y() - 10 - 1.5 * h);
    painter.setOpacity(std::max(0.0, 1 - h - check));
    painter.drawPixmap(iconAt, m_iconNormal);
    if (h > 0.01) {
        painter.setOpacity(h);
        painter.drawPixmap(iconAt, stateIcon(m_iconHover, textColor));
    }
    if (check > 0.01) {
        painter.setOpacity(check);
        painter.drawPixmap(iconAt, stateIcon(m_iconChecked, Qt::white));
    }
}
