#pragma once
// The recorder's own sample lines (" 75 \r\n", "-3 \r\n": a blank or a
// minus, digits, a blank, CR LF) read 64 bytes at a time, for the
// reader's fast path: a few mask operations check every line of a window
// at once, and a line's digits are converted as one word. Lines of any
// other shape are left to the caller's general path.
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace recorderlines {

// Bit i stands for byte i of a 64-byte window.
struct Masks {
    uint64_t lf = 0, cr = 0, blank = 0, minus = 0, digit = 0;
};

inline Masks classify64(const char* w) {
    Masks m;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), blank = _mm_set1_epi8(' '),
                  minus = _mm_set1_epi8('-'), below = _mm_set1_epi8('0' - 1), above = _mm_set1_epi8('9' + 1);
    auto bits = [](__m128i v, int i) { return uint64_t(uint32_t(_mm_movemask_epi8(v))) << (16 * i); };
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * i));
        m.lf |= bits(_mm_cmpeq_epi8(v, lf), i);
        m.cr |= bits(_mm_cmpeq_epi8(v, cr), i);
        m.blank |= bits(_mm_cmpeq_epi8(v, blank), i);
        m.minus |= bits(_mm_cmpeq_epi8(v, minus), i);
        m.digit |= bits(_mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above)), i);
    }
#else
    for (int i = 0; i < 64; ++i) {
        const uint64_t b = uint64_t(1) << i;
        const char c = w[i];
        m.lf |= c == '\n' ? b : 0;
        m.cr |= c == '\r' ? b : 0;
        m.blank |= c == ' ' ? b : 0;
        m.minus |= c == '-' ? b : 0;
        m.digit |= c >= '0' && c <= '9' ? b : 0;
    }
#endif
    return m;
}

// The LFs of the window's whole lines (those that start at byte 0 or after
// an LF and end in it) when every one has the recorder's shape; 0 when one
// does not or the window holds no LF.
inline uint64_t wholeLines(const Masks& m) {
    if (m.lf == 0) return 0;
    const int lastLf = 63 - __builtin_clzll(m.lf);
    const uint64_t lines = lastLf == 63 ? ~uint64_t(0) : (uint64_t(1) << (lastLf + 1)) - 1;
    const uint64_t opens = ((m.lf << 1) | 1) & lines;
    const uint64_t crs = m.lf >> 1;   // a CR before every LF
    const uint64_t blanks = crs >> 1; // a blank before every CR
    const bool ok = (opens & ~(m.blank | m.minus)) == 0 && (m.cr & lines) == crs && (blanks & ~m.blank) == 0 &&
                    ((opens << 1) & lines & ~m.digit) == 0 &&
                    (lines & ~(opens | m.lf | crs | blanks) & ~m.digit) == 0;
    return ok ? m.lf : 0;
}

// The value of 1 to 7 digits known to be digits: right-aligned in a word
// behind zeros, then pairs, fours and eights at once. Reads 4 bytes from
// `digits` for up to 4 digits, else 8.
inline int64_t digitsValue(const char* digits, int count) {
    if (count <= 4) {
        uint32_t x;
        std::memcpy(&x, digits, 4);
        const unsigned shift = unsigned(8 * (4 - count));
        const uint32_t d = (x << shift) - (0x30303030u << shift);
        const uint32_t pairs = (d * 10 + (d >> 8)) & 0x00FF00FFu;
        return int64_t((pairs & 0xFF) * 100 + (pairs >> 16));
    }
    uint64_t x;
    std::memcpy(&x, digits, 8);
    x = (x << (8 * (8 - count))) | (0x3030303030303030ull >> (8 * count));
    x = ((x & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
    x = ((x & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
    x = ((x & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
    return int64_t(x);
}

// One line from p to its LF at lf: its value when it has the recorder's
// shape with 1 to 7 digits. Reads up to 8 bytes past lf.
inline bool shapedLine(const char* p, const char* lf, int64_t& value) {
    const int64_t count = lf - p - 3;
    if (count < 1 || count > 7 || (p[0] != ' ' && p[0] != '-') || lf[-1] != '\r' || lf[-2] != ' ') return false;
    uint64_t x;
    std::memcpy(&x, p + 1, 8);
    const uint64_t keep = ~0ull >> (8 * (8 - count));
    const uint64_t d = x - 0x3030303030303030ull;
    if (((d | (d + 0x7676767676767676ull)) & 0x8080808080808080ull & keep) != 0) return false;
    const int64_t v = digitsValue(p + 1, int(count));
    value = p[0] == '-' ? -v : v;
    return true;
}

}  // namespace recorderlines
