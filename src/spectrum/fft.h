#pragma once
// Iterative in-place radix-2 decimation-in-time FFT: bit-reversal reordering
// followed by log2(n) passes of butterflies whose twiddle factors advance by
// complex multiplication from a cosine/sine pair taken once per pass. No
// scaling: X(k) = sum x(n) e^(-2 pi i k n / N). Used by the live spectrum
// (1024 points) and by the analysis window (variable length).
#include <span>

namespace fft {

// The program's pi: a 15-digit decimal constant, not the full-precision value.
inline constexpr double kPi = 3.14159265358979;
inline constexpr int kMaxLength = 16384;

// True for 1, 2, 4, ... kMaxLength.
bool validLength(int n);

// Transforms re[0..n-1] + i im[0..n-1] in place. Entries from n on are
// neither read nor written. Refused (false, nothing touched) when n is not a
// power of two up to kMaxLength or either array holds fewer than n entries.
//
// Uses a per-length table of the twiddle factors produced by the recurrence,
// so every butterfly sees exactly the values of the plain algorithm and the
// result is bit-identical to transformPlain.
bool transform(std::span<double> re, std::span<double> im, int n);

// The algorithm as first written: loops in their original order, the
// twiddle recurrence evaluated inline. Kept as the reference for the table
// version; same refusal rules.
bool transformPlain(std::span<double> re, std::span<double> im, int n);

}  // namespace fft
