/*
 * Builds small labels and buttons that carry their own style sheets. A badge without an icon is an
 * ordinary text label; with one, the icon and the text are painted into a single pixmap, at twice
 * the logical size for sharpness. The painted form has to repeat the sheet's font settings by
 * hand, so the two must be changed together.
 */
#include "ui/widgets/Badges.h"

#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/theme/PixmapCanvas.h"
#include "ui/widgets/BrandGlyphs.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

QLabel *makeBadge(const QString &text, const QColor &colour, QWidget *parent, int backgroundAlpha,
                  const QPixmap &icon)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // Only the colour's red, green and blue are used: the fill takes backgroundAlpha and the
    // border a fixed 70.
    label->setStyleSheet(
        u"color: rgb(%1,%2,%3); background: rgba(%1,%2,%3,%4); border: 1px solid rgba(%1,%2,%3,70);"
        u"border-radius: 9px; padding: 2px 9px; font-size: 11px; font-weight: 700;"_s
            .arg(colour.red())
            .arg(colour.green())
            .arg(colour.blue())
            .arg(backgroundAlpha));
    if (icon.isNull()) {
        label->setText(text);
        return label;
    }
    // Matches the sheet's 11px and 700, for both measuring and painting the text.
    QFont font = label->font();
    font.setPixelSize(11);
    font.setWeight(QFont::Bold);
    const int iconWidth = int(icon.width() / icon.devicePixelRatio());
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    // Device pixels at ratio 2, where the 12 is a 6-pixel gap doubled: an icon 12 wide and text 40
    // wide need 116, which is 58 logical pixels.
    QPixmap content(QSize((textWidth + iconWidth) * 2 + 12, 28));
    content.fill(Qt::transparent);
    content.setDevicePixelRatio(2);
    {
        // The inner block ends the painter before the pixmap is handed to the label. The ratio is
        // already set, so the coordinates here are logical.
        QPainter painter(&content);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        // Centred in the 14-pixel height by the icon's width, which suits square icons: one 12
        // wide sits at y = 1.
        painter.drawPixmap(QPointF(0, (14 - iconWidth) / 2), icon);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRectF(iconWidth + 6, 0, textWidth + 1, 14),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    label->setPixmap(content);
    return label;
}

QLabel *makeDiscordBadge(QWidget *parent, int size, int glyphSize)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(discordLogoPixmap(glyphSize, discordColor, 2.0));
    // The corner radius follows the size in whole numbers: 36 gives 36 / 3 + 1 = 13.
    label->setStyleSheet(
        u"background: %1; border-radius: %2px;"_s.arg(styleSheetColour(withAlpha(discordColor, 36)))
            .arg(size / 3 + 1));
    return label;
}

QPushButton *makeSecondaryIconButton(const QString &iconName, const QString &toolTip,
                                     QWidget *parent, int size, const QColor &iconColour)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(u"halvoranSecondary"_s);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(size, size);
    button->setIcon(makeIcon(iconName, iconColour, 18));
    button->setIconSize(QSize(18, 18));
    button->setToolTip(toolTip);
    // Sets just the padding and the radius, leaving the rest of the look to sheets further up.
    // Size 34 gives a radius of 11.
    button->setStyleSheet(u"QPushButton { padding: 0; border-radius: %1px; }"_s.arg(size / 3));
    return button;
}
