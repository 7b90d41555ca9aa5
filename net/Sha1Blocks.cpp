/*
 * Runs SHA-1's compression on the x86 SHA instructions where the build targets x86-64, after a
 * runtime check that the processor has them. Other builds get a check that answers false and an
 * empty compression function, so callers need no conditions of their own but must ask
 * sha1BlocksAvailable() first. The only state carried between calls is the caller's five words.
 */
#include "net/Sha1Blocks.h"

#if defined(__x86_64__) || defined(_M_X64)
#define HALVORAN_SHA1_X86 1
#include <immintrin.h>
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#define HALVORAN_SHA_TARGET
#else
#include <cpuid.h>
// Enables the instructions for single functions, so the rest of the program still runs on
// processors without them.
#define HALVORAN_SHA_TARGET __attribute__((target("sha,ssse3,sse4.1")))
#endif
#endif

#ifdef HALVORAN_SHA1_X86

namespace {

bool detectShaExtensions()
{
    constexpr unsigned ssse3Bit = 1u << 9;   // leaf 1, ecx
    constexpr unsigned sse41Bit = 1u << 19;  // leaf 1, ecx
    constexpr unsigned shaBit = 1u << 29;    // leaf 7, ebx
#if defined(_MSC_VER) && !defined(__clang__)
    // The array holds eax, ebx, ecx, edx in that order, hence index 2 for ecx and 1 for ebx below.
    int leaf1[4] = {};
    int leaf7[4] = {};
    __cpuid(leaf1, 1);
    __cpuidex(leaf7, 7, 0);
    const unsigned ecx = static_cast<unsigned>(leaf1[2]);
    const unsigned ebx7 = static_cast<unsigned>(leaf7[1]);
#else
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    unsigned eax7 = 0, ebx7 = 0, ecx7 = 0, edx7 = 0;
    // Fails when the processor doesn't report leaf 7, which means no SHA extensions.
    if (!__get_cpuid_count(7, 0, &eax7, &ebx7, &ecx7, &edx7))
        return false;
#endif
    return (ecx & ssse3Bit) && (ecx & sse41Bit) && (ebx7 & shaBit);
}

// sha1rnds4 takes its round-function selector as an immediate.
HALVORAN_SHA_TARGET inline __m128i fourRounds(__m128i abcd, __m128i e, int group)
{
    // Each selector serves 20 rounds, that is five groups: group 7 covers rounds 28 to 31 and gets
    // selector 1.
    switch (group / 5) {
    case 0:
        return _mm_sha1rnds4_epu32(abcd, e, 0);
    case 1:
        return _mm_sha1rnds4_epu32(abcd, e, 1);
    case 2:
        return _mm_sha1rnds4_epu32(abcd, e, 2);
    default:
        return _mm_sha1rnds4_epu32(abcd, e, 3);
    }
}

} // namespace

bool sha1BlocksAvailable()
{
    // Detection runs once, on the first call; initialising a local static is thread-safe.
    static const bool available = detectShaExtensions();
    return available;
}

// The 80 rounds run as 20 groups of four. Group g takes the schedule words W[4g..4g+3] from
// message register g % 4; while it runs, the registers ahead are advanced towards the words of
// later groups (sha1msg1, xor, sha1msg2 as the extensions define the schedule).
HALVORAN_SHA_TARGET void sha1Blocks(std::uint32_t state[5], const unsigned char *data,
                                    std::size_t blockCount)
{
    // Reverses all 16 bytes: this turns the big-endian message words into native ones and puts the
    // first word in the top lane, where the SHA instructions expect it. The 0x1B shuffle does the
    // same for the order of A to D.
    const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(state)),
                                     0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);

    for (; blockCount > 0; --blockCount, data += 64) {
        const __m128i abcdSaved = abcd;
        const __m128i eSaved = e0;
        __m128i message[4];
        __m128i e[2] = {e0, _mm_setzero_si128()};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 20
#endif
        for (int group = 0; group < 20; ++group) {
            __m128i &current = message[group % 4];
            if (group < 4) {
                current = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 16 * group)),
                    byteSwap);
            }
            __m128i &eNow = e[group % 2];
            // Group 0 starts from E itself; later groups derive E from the A of four rounds
            // before, which sha1nexte rotates. That is why the other slot keeps abcd before the
            // rounds change it.
            eNow = group == 0 ? _mm_add_epi32(eNow, current) : _mm_sha1nexte_epu32(eNow, current);
            e[(group + 1) % 2] = abcd;
            // Register 0 shows the path: sha1msg1 in group 1, xor in group 2 and sha1msg2 in group
            // 3 turn W[0..3] into W[16..19], ready for group 4. The upper bounds stop each step
            // once no group up to 19 needs its result.
            if (group >= 3 && group <= 18)
                message[(group + 1) % 4] = _mm_sha1msg2_epu32(message[(group + 1) % 4], current);
            abcd = fourRounds(abcd, eNow, group);
            if (group >= 1 && group <= 16)
                message[(group + 3) % 4] = _mm_sha1msg1_epu32(message[(group + 3) % 4], current);
            if (group >= 2 && group <= 17)
                message[(group + 2) % 4] = _mm_xor_si128(message[(group + 2) % 4], current);
        }
        // After group 19, e[0] holds what becomes the next E.
        e0 = _mm_sha1nexte_epu32(e[0], eSaved);
        abcd = _mm_add_epi32(abcd, abcdSaved);
    }

    // Undoes the lane reversal made on loading; with a blockCount of 0 the state is written back
    // unchanged.
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

#else

bool sha1BlocksAvailable()
{
    return false;
}

// Leaves the state untouched, so calling it despite the false answer above would yield a wrong
// digest without any error.
void sha1Blocks(std::uint32_t *, const unsigned char *, std::size_t) { }

#endif
