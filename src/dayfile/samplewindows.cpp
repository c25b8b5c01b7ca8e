#include "dayfile/samplewindows.h"

#include "dayfile/recorderlines.h"

#include <vector>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace samplewindows {
namespace {

// The line by line conversion of a window whose lines all have the
// recorder's shape: false (nothing kept) when one has more than 7 digits or
// lies outside [lo, hi]. Reads up to 8 bytes past the window.
template <typename T>
[[gnu::always_inline]] inline bool lineByLine(const char* w, const recorderlines::Masks& m, uint64_t ends, T* out,
                                              int32_t lo, int32_t hi, int& lastOpen, int& next) {
    int open = 0, last = 0;
    size_t k = 0;
    while (ends != 0) {
        const int end = __builtin_ctzll(ends);
        ends &= ends - 1;
        const int digits = end - open - 3;
        if (digits > 7) return false;
        int64_t v = recorderlines::digitsValue(w + open + 1, digits);
        if ((m.minus >> open) & 1) v = -v;
        if (v < lo || v > hi) return false;
        out[k++] = T(v);
        last = open;
        open = end + 1;
    }
    lastOpen = last;
    next = open;
    return true;
}

template <typename T, typename Classify>
[[gnu::always_inline]] inline size_t windowsLineByLine(Classify classify, const char*& p, const char* e, T* out,
                                                       size_t max, int32_t lo, int32_t hi, const char*& lastLine) {
    size_t n = 0;
    while (e - p >= kWindow) {
        __builtin_prefetch(p + 1024);  // as below: the next window's place waits on this one
        const recorderlines::Masks m = classify(p);
        const uint64_t ends = recorderlines::wholeLines(m);
        if (ends == 0 || n + size_t(__builtin_popcountll(ends)) > max) break;
        int lastOpen = 0, next = 0;
        if (!lineByLine(p, m, ends, out + n, lo, hi, lastOpen, next)) break;
        n += size_t(__builtin_popcountll(ends));
        lastLine = p + lastOpen;
        p += next;
    }
    return n;
}

template <typename T>
size_t convertPortable(const char*& p, const char* e, T* out, size_t max, int32_t lo, int32_t hi,
                       const char*& lastLine) {
    return windowsLineByLine(recorderlines::classify64, p, e, out, max, lo, hi, lastLine);
}

#if defined(__x86_64__) && defined(__GNUC__)

// AVX2: the window classified in two halves; the lines still one by one
// (their values taken four at a time in vectors, from words gathered line
// by line, ran slower than this: 5.0 against 3.4 ns a line).
struct ClassifyAvx2 {
    __attribute__((target("avx2"))) recorderlines::Masks operator()(const char* w) const {
        recorderlines::Masks m;
        const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r'), blank = _mm256_set1_epi8(' '),
                      minus = _mm256_set1_epi8('-'), zero = _mm256_set1_epi8('0'), nine = _mm256_set1_epi8(9);
        for (int i = 0; i < 2; ++i) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32 * i));
            const int shift = 32 * i;
            m.lf |= uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf)))) << shift;
            m.cr |= uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, cr)))) << shift;
            m.blank |= uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, blank)))) << shift;
            m.minus |= uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, minus)))) << shift;
            // Digits: v - '0' is at most 9 as an unsigned byte.
            const __m256i d = _mm256_sub_epi8(v, zero);
            m.digit |= uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(d, nine), d))))
                       << shift;
        }
        return m;
    }
};

template <typename T>
__attribute__((target("avx2,bmi,popcnt"))) size_t convertAvx2(const char*& p, const char* e, T* out, size_t max,
                                                             int32_t lo, int32_t hi, const char*& lastLine) {
    return windowsLineByLine(ClassifyAvx2(), p, e, out, max, lo, hi, lastLine);
}

// GCC 12 takes the undefined vector its AVX-512 intrinsics start from for
// an uninitialised variable.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define TV_AVX512 "avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt"

// AVX-512: every line of the window at once. The positions of the line
// starts and ends are packed into bytes, each line's last 8 bytes gathered
// into a 64-bit lane (the bytes before its first digit zeroed) and turned
// into its value by multiply-adds of pairs, fours and eights. Up to 16
// lines, in two groups of eight lanes (a window holds at most 12).
template <typename T>
__attribute__((target(TV_AVX512))) inline void storeLanes(T* out, __mmask8 lanes, __m512i v) {
    if constexpr (sizeof(T) == sizeof(double))
        _mm512_mask_storeu_pd(out, lanes, _mm512_cvtepi64_pd(v));
    else if constexpr (sizeof(T) == sizeof(int32_t))
        _mm512_mask_cvtepi64_storeu_epi32(out, lanes, v);
    else
        _mm512_mask_cvtepi64_storeu_epi16(out, lanes, v);
}

template <typename T>
__attribute__((target(TV_AVX512))) size_t convertAvx512(const char*& p, const char* e, T* out, size_t max,
                                                       int32_t lo, int32_t hi, const char*& lastLine) {
    alignas(64) static constexpr uint8_t kIota[64] = {
        0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
        22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
        44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
    const __m512i iota = _mm512_load_si512(kIota);
    // Byte b of lane j of group g comes from line 8g + j; it holds the
    // window byte (line's last digit) - 7 + b.
    const __m512i spread0 = _mm512_set_epi64(0x0707070707070707, 0x0606060606060606, 0x0505050505050505,
                                             0x0404040404040404, 0x0303030303030303, 0x0202020202020202,
                                             0x0101010101010101, 0);
    const __m512i spread1 = _mm512_add_epi8(spread0, _mm512_set1_epi8(8));
    const __m512i back = _mm512_set1_epi64(int64_t(0x00FFFEFDFCFBFAF9));  // -7 … 0 by byte
    const __m512i inLane = _mm512_set1_epi64(0x0706050403020100);
    const __m512i pairs = _mm512_set1_epi16(0x010A), fours = _mm512_set1_epi32(0x00010064);
    const __m512i tenThousand = _mm512_set1_epi64(10000), low = _mm512_set1_epi64(lo), high = _mm512_set1_epi64(hi);
    const __m512i seven = _mm512_set1_epi8(7), three = _mm512_set1_epi8(3), zeroChar = _mm512_set1_epi8('0');
    size_t n = 0;
    while (e - p >= kWindow) {
        // Each window's place depends on the one before: fetch ahead, or
        // every new cache line waits for memory.
        __builtin_prefetch(p + 1024);
        const __m512i v = _mm512_loadu_si512(p);
        recorderlines::Masks m;
        m.lf = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n'));
        m.cr = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r'));
        m.blank = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' '));
        m.minus = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('-'));
        m.digit = _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, zeroChar), _mm512_set1_epi8(9));
        const uint64_t ends = recorderlines::wholeLines(m);
        if (ends == 0) break;
        const int lines = __builtin_popcountll(ends);
        if (n + size_t(lines) > max || lines > 16) break;
        const int lastLf = 63 - __builtin_clzll(ends);
        const uint64_t opens = ((ends << 1) | 1) & (lastLf == 63 ? ~uint64_t(0) : (uint64_t(2) << lastLf) - 1);
        const __m512i endAt = _mm512_maskz_compress_epi8(ends, iota);
        const __m512i openAt = _mm512_maskz_compress_epi8(opens, iota);
        const __m512i lastDigit = _mm512_sub_epi8(endAt, three);
        const __m512i digits = _mm512_sub_epi8(lastDigit, openAt);
        const uint64_t used = (uint64_t(1) << lines) - 1;
        if ((_mm512_cmpgt_epu8_mask(digits, seven) & used) != 0) break;
        const uint64_t negative = _pext_u64(m.minus, opens);

        __m512i value[2];
        bool inRange = true;
        for (int g = 0; g < 2; ++g) {
            const __m512i spread = g == 0 ? spread0 : spread1;
            const __m512i at = _mm512_add_epi8(_mm512_permutexvar_epi8(spread, lastDigit), back);
            // Byte b of a lane is a digit when b + digits > 7.
            const __mmask64 keep = _mm512_cmpgt_epi8_mask(
                _mm512_add_epi8(_mm512_permutexvar_epi8(spread, digits), inLane), seven);
            const __m512i d = _mm512_maskz_sub_epi8(keep, _mm512_permutexvar_epi8(at, v), zeroChar);
            const __m512i x = _mm512_madd_epi16(_mm512_maddubs_epi16(d, pairs), fours);
            __m512i val = _mm512_add_epi64(_mm512_mul_epu32(x, tenThousand), _mm512_srli_epi64(x, 32));
            val = _mm512_mask_sub_epi64(val, __mmask8(negative >> (8 * g)), _mm512_setzero_si512(), val);
            const __mmask8 lanes = __mmask8(used >> (8 * g));
            const __mmask8 ok = _mm512_mask_cmpge_epi64_mask(lanes, val, low) & _mm512_cmple_epi64_mask(val, high);
            inRange = inRange && ok == lanes;
            value[g] = val;
        }
        if (!inRange) break;
        storeLanes(out + n, __mmask8(used), value[0]);
        if (lines > 8) storeLanes(out + n + 8, __mmask8(used >> 8), value[1]);
        n += size_t(lines);
        const int lastOpen = 63 - __builtin_clzll(opens);
        lastLine = p + lastOpen;
        p += lastLf + 1;
    }
    return n;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif

struct Variant {
    const char* name;
    size_t (*ints)(const char*&, const char*, int32_t*, size_t, int32_t, int32_t, const char*&);
    size_t (*shorts)(const char*&, const char*, int16_t*, size_t, int32_t, int32_t, const char*&);
    size_t (*doubles)(const char*&, const char*, double*, size_t, int32_t, int32_t, const char*&);
};

const std::vector<Variant>& variants() {
    static const std::vector<Variant> v = [] {
        std::vector<Variant> r;
#if defined(__x86_64__) && defined(__GNUC__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
            __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
            __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt"))
            r.push_back({"AVX-512", convertAvx512<int32_t>, convertAvx512<int16_t>, convertAvx512<double>});
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt"))
            r.push_back({"AVX2", convertAvx2<int32_t>, convertAvx2<int16_t>, convertAvx2<double>});
#endif
        r.push_back({"portable", convertPortable<int32_t>, convertPortable<int16_t>, convertPortable<double>});
        return r;
    }();
    return v;
}

}  // namespace

size_t convert(const char*& p, const char* e, int32_t* out, size_t max, int32_t lo, int32_t hi,
               const char*& lastLine) {
    static const auto run = variants().front().ints;
    return run(p, e, out, max, lo, hi, lastLine);
}

size_t convert(const char*& p, const char* e, int16_t* out, size_t max, int32_t lo, int32_t hi,
               const char*& lastLine) {
    static const auto run = variants().front().shorts;
    return run(p, e, out, max, lo, hi, lastLine);
}

size_t convert(const char*& p, const char* e, double* out, size_t max, int32_t lo, int32_t hi,
               const char*& lastLine) {
    static const auto run = variants().front().doubles;
    return run(p, e, out, max, lo, hi, lastLine);
}

int detail::variantCount() { return int(variants().size()); }

const char* detail::variantName(int variant) {
    return variant >= 0 && variant < variantCount() ? variants()[size_t(variant)].name : "";
}

bool detail::convertWith(int variant, size_t& got, const char*& p, const char* e, int32_t* out, size_t max,
                         int32_t lo, int32_t hi, const char*& lastLine) {
    if (variant < 0 || variant >= variantCount()) return false;
    got = variants()[size_t(variant)].ints(p, e, out, max, lo, hi, lastLine);
    return true;
}

}  // namespace samplewindows
