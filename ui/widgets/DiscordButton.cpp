/*
 * Lets QToolButton draw the Discord icon, then paints a status dot over it when a flag is set.
 */
#include "ui/widgets/DiscordButton.h"

#include "ui/theme/Palette.h"
#include "ui/widgets/BrandGlyphs.h"

#include <QPainter>

DiscordButton::DiscordButton(QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("halvoranIconBtn"));
    setFixedSize(36, 36);
    setCursor(Qt::PointingHandCursor);
    setIcon(QIcon(discordLogoPixmap(20, discordColor, 2)));
    setIconSize(QSize(20, 20));
}

DiscordButton::~DiscordButton() = default;

void DiscordButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    if (!linked && !pending)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(windowColor, 2));
    painter.setBrush(pending ? warningColor : successColor);
    // On the 36 px button the centre is (27, 27), and radius 4.2 plus half the 2 px pen reaches
    // 32.2, inside the edge.
    painter.drawEllipse(QPointF(width() - 9, height() - 9), 4.2, 4.2);
}
