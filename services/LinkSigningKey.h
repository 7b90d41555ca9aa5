#pragma once

#include <QByteArray>

// The key that signs every request to the maker's Discord-link service. It is not built into
// the program, where anyone could read it: HALVORAN_LINK_SIGNING_KEY when set, else
// "Halvoran/LinkSigningKey" in the settings store, each holding the 64-byte key as 128 hex
// digits. Empty when neither holds a well-formed key; linking is then unavailable. Nothing here
// logs the key or any part of it. Any thread.
QByteArray linkSigningKey();

// The same check for a text as the setting holds it: the key's bytes, or empty when the text is
// not exactly 128 hex digits (surrounding white space aside).
QByteArray decodeLinkSigningKey(const QByteArray &text);
