#pragma once

#include <QByteArray>
#include <QString>

// How a request to the maker's Discord-link service is signed. The service recomputes the same
// text from what it received and compares the signature, so every byte here is part of the
// protocol.

struct LinkRequestParts {
    QByteArray method;    // as sent: "GET" or "POST"
    QString decodedPath;  // the URL's path with percent escapes resolved, without the query
    QByteArray timestamp; // milliseconds since the Unix epoch, decimal
    QByteArray nonce;
    QByteArray build;
    QByteArray body; // as sent; empty for a GET
};

// The six parts joined by line feeds: method, path, timestamp, nonce, build, and the body's
// SHA-256 as lower-case hex (of zero bytes for an empty body). No line feed at the end.
QByteArray linkCanonicalText(const LinkRequestParts &parts);

// HMAC-SHA256 of the canonical text under key, as 64 lower-case hex digits.
QByteArray linkSignature(const QByteArray &key, const LinkRequestParts &parts);
