#pragma once
// Iterative radix-2 decimation-in-time FFT: bit-reversal reordering followed
// by log2(n) passes of butterflies whose twiddle factors advance by complex
// multiplication from a cosine/sine pair taken once per pass. No scaling:
// X(k) = sum x(n) e^(-2 pi i k n / N). Used by the live spectrum (1024
// points) and by the analysis window (variable length).
#include <cstdint>
#include <memory>
#include <span>

namespace fft {

// The program's pi: a 15-digit decimal constant, not the full-precision value.
inline constexpr double kPi = 3.14159265358979;
inline constexpr int kMaxLength = 16384;

// True for 1, 2, 4, ... kMaxLength.
bool validLength(int n);

class Workspace;
namespace detail {
bool transformVariant(int, std::span<double>, std::span<double>, int, Workspace&);
bool powerSpectrumVariant(int, std::span<const int32_t>, int, std::span<double>, Workspace&);
}

// Working memory of transform, owned by the caller: one per thread at a time
// (a Workspace is not itself safe to share between concurrent calls). It
// grows to the longest length used and is freed with the object.
class Workspace {
private:
    friend bool transform(std::span<double>, std::span<double>, int, Workspace&);
    friend bool detail::transformVariant(int, std::span<double>, std::span<double>, int, Workspace&);
    friend bool powerSpectrum(std::span<const int32_t>, int, std::span<double>, Workspace&);
    friend bool powerSpectrum(std::span<const double>, int, std::span<double>, Workspace&);
    friend bool detail::powerSpectrumVariant(int, std::span<const int32_t>, int, std::span<double>, Workspace&);
    // Room for 2n entries.
    double* reserve(int n);
    struct Free {
        void operator()(double* p) const;
    };
    std::unique_ptr<double[], Free> buffer_;
    int capacity_ = 0;
};

// Transforms re[0..n-1] + i im[0..n-1] in place. Entries from n on are
// neither read nor written. Refused (false, nothing touched) when n is not a
// power of two up to kMaxLength or either array holds fewer than n entries.
//
// Every butterfly takes exactly the operands and twiddle factors of the
// plain algorithm, one operation after the other as written, so the result
// is bit-identical to transformPlain; only the order in which independent
// butterflies run differs. Safe to call from several threads at once: each
// thread works in a scratch area of its own.
bool transform(std::span<double> re, std::span<double> im, int n);

// The same with the caller's scratch area, for callers that transform many
// blocks and want to own that memory.
bool transform(std::span<double> re, std::span<double> im, int n, Workspace& scratch);

// The power im(k)² + re(k)² of bins k = 0 … n/2 of the transform of the
// real samples x[0 … n-1] (imaginary parts 0), into power[0 … n/2]: the
// same bits as transform() of (x, 0) followed by that sum, taken straight
// from the scratch area, with nothing written back and no imaginary parts
// to fill. Refused like transform (and when power holds fewer than n/2 + 1
// entries).
bool powerSpectrum(std::span<const int32_t> x, int n, std::span<double> power, Workspace& scratch);
bool powerSpectrum(std::span<const double> x, int n, std::span<double> power, Workspace& scratch);

// The algorithm as first written: loops in their original order, the
// reordering by swaps in place, the twiddle recurrence evaluated inline.
// Kept as the reference for the fast version; same refusal rules.
bool transformPlain(std::span<double> re, std::span<double> im, int n);

namespace detail {
// The fast version is built for several instruction sets and runs the widest
// the processor has. These run each one the processor supports (0 is the
// widest), so that tests can check that every one gives the same bits and
// benchmarks can time each.
int variantCount();
bool transformVariant(int variant, std::span<double> re, std::span<double> im, int n, Workspace& scratch);
bool powerSpectrumVariant(int variant, std::span<const int32_t> x, int n, std::span<double> power,
                          Workspace& scratch);
}  // namespace detail

}  // namespace fft
