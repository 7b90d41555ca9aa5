#pragma once

#include <QColor>
#include <QPixmap>

// The two sign-in marks drawn by the pages. GUI thread only.

// The four coloured squares of the Microsoft sign-in button, size logical pixels at ratio dpr.
QPixmap microsoftLogoPixmap(int size, double dpr);

// The Discord glyph (resource ":/halvoran/discord.svg") in one colour; every shape without a fill
// of its own takes the colour. Transparent when the resource cannot be read.
QPixmap discordLogoPixmap(int size, const QColor &colour, double dpr);

// The one-colour SVG file at path as discordLogoPixmap draws it; transparent when it cannot be read.
QPixmap tintedSvgPixmap(const QString &path, int size, const QColor &colour, double dpr);
