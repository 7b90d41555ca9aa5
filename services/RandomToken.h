#pragma once

#include <QString>

// bytes from the system's cryptographic random source as URL-safe Base64 without "=" padding:
// 18 bytes give 24 characters, 32 bytes 43. For states, verifiers and nonces that a guess must
// not hit. Any thread.
QString randomToken(int bytes);
