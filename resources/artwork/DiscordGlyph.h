#pragma once

#include <QByteArray>

// The launcher's own stand-in for the Discord mark: a round-cornered chat-controller shape with
// two eyes, as one-colour SVG Tiny. No shape sets a fill, so whoever draws it picks the colour by
// giving the svg element one.
QByteArray discordGlyphSvg();
