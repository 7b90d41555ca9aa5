#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The launcher's one dark look: the named colours every painted widget shares, the two colour
// helpers and the main window's palette. GUI thread only (QPalette); the constants anywhere.

inline constexpr QColor accentColor(0x76, 0x66, 0xe8);      // fills, selection, checked states
inline constexpr QColor accentLightColor(0x9d, 0x92, 0xf2); // borders, links, glows
inline constexpr QColor textColor(0xec, 0xec, 0xf1);        // primary text, active icons
inline constexpr QColor mutedTextColor(0xa0, 0xa1, 0xaa);   // secondary text, default icons
inline constexpr QColor dimTextColor(0x6f, 0x70, 0x7a);     // disabled text, placeholders
inline constexpr QColor discordColor(0x58, 0x65, 0xf2);
inline constexpr QColor successColor(0x4a, 0xde, 0x80);
inline constexpr QColor warningColor(0xfb, 0xbf, 0x24);
inline constexpr QColor errorColor(0xf8, 0x71, 0x71);
inline constexpr QColor captionTextColor(0x8c, 0x8d, 0x97);    // captions and small print
inline constexpr QColor accentPaleColor(0xb9, 0xb1, 0xf7);     // accent-coloured labels
inline constexpr QColor errorTextColor(0xfc, 0xa5, 0xa5);      // error texts on cards
inline constexpr QColor dangerColor(0xff, 0x8a, 0x8a);         // destructive buttons and icons
inline constexpr QColor discordHoverColor(0x6b, 0x77, 0xf5);
inline constexpr QColor boosterColor(0xf4, 0x72, 0xb6);        // the Discord booster badge
inline constexpr QColor microsoftBadgeColor(0xd6, 0xd8, 0xe0);
inline constexpr QColor fabricSourceColor(0x10, 0xb9, 0x81);  // the Fabric source card's accent
inline constexpr QColor vanillaSourceColor(0x94, 0xa3, 0xb8); // the Vanilla source card's accent
inline constexpr QColor windowColor(0x11, 0x12, 0x14);      // the window's background
inline constexpr QColor scrimColor(8, 8, 10, 175);          // dims the window under a sheet
inline constexpr QColor discordGlyphColor(0x8e, 0x98, 0xff); // the Discord mark on dark tints
inline constexpr QColor avatarFillTopColor(0x8b, 0x6b, 0xff); // letter avatars' violet gradient
inline constexpr QColor avatarFillBottomColor(0x4b, 0x3f, 0xb8);

// The colour between a (t = 0) and b (t = 1), every channel including alpha; t is clamped.
QColor mixColor(const QColor &a, const QColor &b, double t);

// A copy of c with its alpha replaced by alpha clamped to 0..255.
QColor withAlpha(const QColor &c, int alpha);

// c as style-sheet text: "#rrggbb" when opaque, else "rgba(r, g, b, a)".
QString styleSheetColour(const QColor &c);

// The main window's palette: every role but Accent and NoRole set for the Active, Inactive and
// Disabled groups; only text colours and the highlight differ when disabled.
QPalette darkPalette();
