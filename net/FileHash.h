#pragma once

#include <QCryptographicHash>
#include <QString>

// The digest of a whole file as lower-case hex, or an empty text when the file cannot be read.
// Any thread; reads the file in blocks, so memory use does not grow with its size.
QString hashFileHex(const QString &path, QCryptographicHash::Algorithm algorithm);

// Hex digests compare without regard to case; an empty expectation matches nothing.
bool sameHexDigest(const QString &actual, const QString &expected);
