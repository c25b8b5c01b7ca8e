#pragma once
// Runs of the recorder's sample lines (" 75 \r\n", "-3 \r\n") converted a
// whole 64-byte window at a time: every line of the window is checked and
// converted together, without a step per line. The widest variant the
// processor runs is chosen once at start (AVX-512, AVX2, or the portable
// one that works line by line); all give the same numbers.
//
// Only windows whose every whole line has the recorder's shape, 1 to 7
// digits and a value within [lo, hi] are taken, and only while they fit in
// `max`; the first window that does not is left untouched for the reader's
// general path, which also handles the bytes too few for a window.
#include <cstddef>
#include <cstdint>

namespace samplewindows {

// The bytes of a window, read from a line start p on; 8 bytes past the
// window must be readable too.
inline constexpr ptrdiff_t kWindow = 64;

// Converts windows from the line start p while at least kWindow bytes lie
// before e, into out[0 … max). Returns how many lines it converted; p then
// points at the line after them and lastLine at the start of the last one
// (both untouched when it returns 0). [lo, hi] must fit the type of out.
size_t convert(const char*& p, const char* e, int32_t* out, size_t max, int32_t lo, int32_t hi,
               const char*& lastLine);
size_t convert(const char*& p, const char* e, int16_t* out, size_t max, int32_t lo, int32_t hi,
               const char*& lastLine);
size_t convert(const char*& p, const char* e, double* out, size_t max, int32_t lo, int32_t hi,
               const char*& lastLine);

namespace detail {
// Each variant the processor runs (0 is the widest), for tests and
// benchmarks; false when it has no such variant.
int variantCount();
const char* variantName(int variant);
bool convertWith(int variant, size_t& got, const char*& p, const char* e, int32_t* out, size_t max, int32_t lo,
                 int32_t hi, const char*& lastLine);
}  // namespace detail

}  // namespace samplewindows
