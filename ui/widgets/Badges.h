#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Pill badges and small square controls of the accounts, Discord and content pages. Each result
// is owned by its parent. Texts show as plain text. GUI thread only.

// A coloured pill: the text in the colour on the colour at backgroundAlpha. With an icon, the
// icon and the text are painted side by side into the label's pixmap.
QLabel *makeBadge(const QString &text, const QColor &colour, QWidget *parent, int backgroundAlpha,
                  const QPixmap &icon);

// A size x size square with the Discord glyph at glyphSize on a faint Discord-blue fill.
QLabel *makeDiscordBadge(QWidget *parent, int size, int glyphSize);

// A square "halvoranSecondary" button with an 18 px icon in the colour and a tooltip.
QPushButton *makeSecondaryIconButton(const QString &iconName, const QString &toolTip,
                                     QWidget *parent, int size, const QColor &iconColour);
