#pragma once

#include <cstddef>
#include <cstdint>

// SHA-1 compression with the processor's SHA instructions (x86-64 SHA extensions), several
// times faster than a portable implementation; every game file is hashed, most of them twice.
// Callers check sha1BlocksAvailable() once and otherwise use a portable digest.

// True when this processor has the SHA extensions (and the SSSE3 and SSE4.1 they come with).
bool sha1BlocksAvailable();

// Runs the compression over blockCount 64-byte blocks at data, updating state (the five
// 32-bit words H0..H4). Only when sha1BlocksAvailable().
void sha1Blocks(std::uint32_t state[5], const unsigned char *data, std::size_t blockCount);
