#pragma once

#include <QString>

// The S256 challenge of a PKCE verifier (RFC 7636): URL-safe Base64 without "=" padding of the
// SHA-256 of the verifier's bytes; 43 characters. The browser flows send it in place of the
// verifier, which only the token or completion call reveals.
QString pkceChallenge(const QString &verifier);
