#pragma once

#include <QByteArray>

// The key that signs every request to the maker's Discord-link service, as 128 hex digits:
// HALVORAN_LINK_SIGNING_KEY when set, else "Halvoran/LinkSigningKey" in the settings store when
// it holds a value, else the key a maker's build embedded at configure time (none in a source
// build). Empty when the chosen source holds no well-formed key; linking is then unavailable.
// Nothing here logs the key or any part of it. Any thread.
QByteArray linkSigningKey();

// The same choice with builtInHex standing for the embedded key.
QByteArray linkSigningKey(const QByteArray &builtInHex);

// The same check for a text as the setting holds it: the key's bytes, or empty when the text is
// not exactly 128 hex digits (surrounding white space aside).
QByteArray decodeLinkSigningKey(const QByteArray &text);
