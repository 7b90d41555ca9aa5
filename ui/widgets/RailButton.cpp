#include "ui/widgets/RailButton.h"

#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"

#include <QPainter>

#include <algorithm>

RailButton::RailButton(const QString &text, const QString &iconName, QWidget *parent)
    : QPushButton(text, parent)
    , m_iconName(iconName)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(48, 48);
    setToolTip(text);
    setupAnimation(m_hover, this, 180, QEasingCurve::OutCubic);
    setupAnimation(m_check, this, 240, QEasingCurve::OutCubic);
    setupAnimation(m_press, this, 110, QEasingCurve::OutCubic);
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

void RailButton::mousePressEvent(QMouseEvent *event)
{
    animateTo(m_press, 1);
    QPushButton::mousePressEvent(event);
}

void RailButton::mouseReleaseEvent(QMouseEvent *event)
{
    animateTo(m_press, 0);
    QPushButton::mouseReleaseEvent(event);
}

void RailButton::enterEvent(QEnterEvent *event)
{
    animateTo(m_hover, 1);
    QPushButton::enterEvent(event);
}

void RailButton::leaveEvent(QEvent *event)
{
    animateTo(m_hover, 0);
    animateTo(m_press, 0);
    QPushButton::leaveEvent(event);
}

void RailButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    const double scale = 1 - 0.06 * m_press.value;
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);

    const double check = m_check.value;
    const double h = (1 - check) * m_hover.value; // a checked button shows no hover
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
