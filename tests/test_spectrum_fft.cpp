// The FFT engine against a direct DFT and against FFTW, its refusals, and
// the fast version against the plain algorithm bit for bit.
#include "spectrum/fft.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

using Cplx = std::complex<long double>;

struct Signal {
    std::vector<double> re, im;
    explicit Signal(int n) : re(size_t(n), 0.0), im(size_t(n), 0.0) {}
};

// Direct DFT in long double with exact twiddle angles.
std::vector<Cplx> dft(const Signal& s, int n) {
    const long double pi = 3.141592653589793238462643383279502884L;
    auto w = std::vector<Cplx>(size_t(n));
    for (int k = 0; k < n; ++k) w[size_t(k)] = std::polar(1.0L, -2.0L * pi * k / n);
    auto out = std::vector<Cplx>(size_t(n));
    for (int k = 0; k < n; ++k) {
        Cplx acc = 0;
        // Direct O(n²) sum of x[j]·e^(-2πi·kj/n). Because the exponent repeats every n, only the n
        // precomputed twiddles are needed, and each one is computed from its exact angle rather
        // than by repeated multiplication. The index k·j is widened to 64 bits before it is
        // reduced mod n, so it stays exact past n = 46341, where an int product would overflow.
        // The cost grows as n², and the largest lengths are checked against FFTW only.
        for (int j = 0; j < n; ++j)
            acc += Cplx(s.re[size_t(j)], s.im[size_t(j)]) * w[size_t((int64_t(k) * j) % n)];
        out[size_t(k)] = acc;
    }
    return out;
}

// FFTW's forward transform uses the same unnormalized e^(-2πi·kj/n) convention as dft, so both
// references can be compared with the engine's output as they are.
std::vector<Cplx> withFftw(const Signal& s, int n) {
    fftw_complex* in = fftw_alloc_complex(size_t(n));
    fftw_complex* out = fftw_alloc_complex(size_t(n));
    // FFTW_ESTIMATE planning does not write to the arrays, so filling the input after the plan is
    // made is enough. Stronger planner flags may overwrite the arrays while planning.
    fftw_plan p = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    for (int i = 0; i < n; ++i) {
        in[i][0] = s.re[size_t(i)];
        in[i][1] = s.im[size_t(i)];
    }
    fftw_execute(p);
    auto r = std::vector<Cplx>(size_t(n));
    for (int i = 0; i < n; ++i) r[size_t(i)] = Cplx(out[i][0], out[i][1]);
    fftw_destroy_plan(p);
    // The buffers came from fftw_alloc_complex, so they go back through fftw_free.
    fftw_free(in);
    fftw_free(out);
    return r;
}

// Largest deviation relative to the signal's energy scale.
double maxError(const Signal& got, const std::vector<Cplx>& want) {
    // The error is measured against the largest reference magnitude, not bin by bin, so small bins
    // are judged on the spectrum's own scale. For example, a peak of 5e5 and a worst deviation of
    // 1e-7 give 2e-13. The 1e-300 floor keeps an all-zero reference from dividing by zero.
    long double scale = 1e-300L, err = 0;
    for (const Cplx& c : want) scale = std::max(scale, std::abs(c));
    // Only want.size() entries are compared, so got must be at least that long.
    for (size_t k = 0; k < want.size(); ++k)
        err = std::max(err, std::abs(Cplx(got.re[k], got.im[k]) - want[k]));
    return double(err / scale);
}

// A fixed seed gives the same samples on every run, so a failure can be reproduced. The values lie
// in [-512, 512), and im stays zero for real input.
Signal randomSignal(int n, unsigned seed, bool complexInput) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-512.0, 512.0);
    Signal s(n);
    for (int i = 0; i < n; ++i) {
        s.re[size_t(i)] = u(gen);
        if (complexInput) s.im[size_t(i)] = u(gen);
    }
    return s;
}

TEST(Fft, AgreesWithDirectDftAndFftw) {
    struct Case { const char* name; int n; };
    for (const Case c : {Case{"2", 2}, Case{"8", 8}, Case{"512", 512}, Case{"1024", 1024},
                         Case{"2048", 2048}, Case{"4096", 4096}}) {
        SCOPED_TRACE(c.name);
        for (bool cplx : {false, true}) {
            // The seed is n for the real input and n + 1 for the complex one, so the two runs do
            // not share samples.
            const Signal in = randomSignal(c.n, unsigned(c.n) + cplx, cplx);
            // The transform runs in place on a copy, which leaves in untouched for both
            // references.
            Signal out = in;
            ASSERT_TRUE(fft::transform(out.re, out.im, c.n));
            EXPECT_LT(maxError(out, dft(in, c.n)), 1e-12);
            EXPECT_LT(maxError(out, withFftw(in, c.n)), 1e-12);
        }
    }
}

TEST(Fft, AgreesWithFftwAtTheLargestLengths) {
    for (int n : {8192, 16384}) {
        SCOPED_TRACE(n);
        const Signal in = randomSignal(n, 7, true);
        Signal out = in;
        ASSERT_TRUE(fft::transform(out.re, out.im, n));
        // Tenfold looser than below 8192.
        EXPECT_LT(maxError(out, withFftw(in, n)), 1e-11);
    }
}

TEST(Fft, KnownTransforms) {
    const int n = 1024;
    const double tol = 1e-9;
    {
        SCOPED_TRACE("all zero");
        Signal s(n);
        ASSERT_TRUE(fft::transform(s.re, s.im, n));
        for (int k = 0; k < n; ++k) {
            // The tolerance does not apply here: zero input must come out as exact zeros.
            EXPECT_EQ(s.re[size_t(k)], 0.0);
            EXPECT_EQ(s.im[size_t(k)], 0.0);
        }
    }
    {
        SCOPED_TRACE("unit impulse");
        Signal s(n);
        // An impulse at index 0 transforms to 1 + 0i in every bin.
        s.re[0] = 1;
        ASSERT_TRUE(fft::transform(s.re, s.im, n));
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(s.re[size_t(k)], 1.0, tol) << k;
            EXPECT_NEAR(s.im[size_t(k)], 0.0, tol) << k;
        }
    }
    {
        SCOPED_TRACE("constant");
        Signal s(n);
        std::fill(s.re.begin(), s.re.end(), 1.0);
        ASSERT_TRUE(fft::transform(s.re, s.im, n));
        // The transform is unnormalized, so a constant 1 sums to n = 1024 in bin 0.
        EXPECT_NEAR(s.re[0], 1024.0, tol);
        for (int k = 1; k < n; ++k) EXPECT_NEAR(std::hypot(s.re[size_t(k)], s.im[size_t(k)]), 0.0, tol) << k;
    }
    const double pi = 3.14159265358979323846;
    // A cosine of amplitude a with m cycles gives a·n/2 = 2.5·512 = 1280 in the real parts of bins
    // m and n − m. The sine gives −1280i at m and +1280i at n − m. At m = 511 the two bins, 511
    // and 513, are still distinct.
    for (int m : {1, 10, 100, 511}) {
        SCOPED_TRACE(m);
        const double a = 2.5;
        Signal c(n), s(n);
        for (int i = 0; i < n; ++i) {
            c.re[size_t(i)] = a * std::cos(2 * pi * m * i / n);
            s.re[size_t(i)] = a * std::sin(2 * pi * m * i / n);
        }
        ASSERT_TRUE(fft::transform(c.re, c.im, n));
        ASSERT_TRUE(fft::transform(s.re, s.im, n));
        EXPECT_NEAR(c.re[size_t(m)], 512 * a, tol);
        EXPECT_NEAR(c.re[size_t(n - m)], 512 * a, tol);
        EXPECT_NEAR(s.im[size_t(m)], -512 * a, tol);
        EXPECT_NEAR(s.im[size_t(n - m)], 512 * a, tol);
        for (int k = 0; k < n; ++k) {
            if (k == m || k == n - m) continue;
            EXPECT_NEAR(std::hypot(c.re[size_t(k)], c.im[size_t(k)]), 0.0, tol) << k;
            EXPECT_NEAR(std::hypot(s.re[size_t(k)], s.im[size_t(k)]), 0.0, tol) << k;
        }
    }
}

TEST(Fft, EntriesPastTheLengthAreUntouched) {
    // The live arrays have 1025 entries; the transform covers 0..1023.
    std::vector<double> re(1025, 0.0), im(1025, 0.0);
    double sum = 0;
    // The DC bin of a real input is the plain sum of its samples. If entry 1024 were included,
    // re[0] would be off by 123.25.
    for (int i = 0; i < 1024; ++i) sum += re[size_t(i)] = i % 7;
    re[1024] = 123.25;
    im[1024] = -9.5;
    ASSERT_TRUE(fft::transform(re, im, 1024));
    EXPECT_EQ(re[1024], 123.25);
    EXPECT_EQ(im[1024], -9.5);
    EXPECT_NEAR(re[0], sum, 1e-9);
}

TEST(Fft, RefusesLengthsItCannotDo) {
    // 20000 entries cover every listed length except 32768, so the other refusals come from the
    // length itself.
    std::vector<double> re(20000, 1.0), im(20000, 2.0);
    const std::vector<double> re0 = re, im0 = im;
    fft::Workspace scratch;
    for (int n : {0, -4, 3, 1000, 1023, 1025, 32768}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(fft::transform(re, im, n));
        EXPECT_FALSE(fft::transform(re, im, n, scratch));
        EXPECT_FALSE(fft::transformPlain(re, im, n));
    }
    // Arrays shorter than the length.
    std::vector<double> shortRe(512, 1.0), longIm(1024, 0.0);
    // If either array is shorter than n, the call is refused, whichever argument is the short one.
    EXPECT_FALSE(fft::transform(shortRe, longIm, 1024));
    EXPECT_FALSE(fft::transform(longIm, shortRe, 1024));
    EXPECT_FALSE(fft::transform(shortRe, longIm, 1024, scratch));
    // Every refused call above left both arrays exactly as they were.
    EXPECT_EQ(re, re0);
    EXPECT_EQ(im, im0);
    EXPECT_TRUE(std::all_of(shortRe.begin(), shortRe.end(), [](double v) { return v == 1.0; }));
}

// Inputs where a different order of operations, a skipped multiplication,
// flushed subnormals or a different overflow path can show in the bits.
enum class Input { RandomComplex, RandomReal, Impulses, Huge, Tiny, SignedZeros };

Signal makeInput(Input kind, int n) {
    // The seed mixes n and kind, so each pair gets its own samples.
    std::mt19937 gen(unsigned(n) * 7 + unsigned(kind));
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Signal s(n);
    for (int i = 0; i < n; ++i) {
        const size_t k = size_t(i);
        switch (kind) {
        case Input::RandomComplex: s.re[k] = 512 * u(gen), s.im[k] = 512 * u(gen); break;
        case Input::RandomReal: s.re[k] = 512 * u(gen); break;
        case Input::Impulses: break;
        // Near the largest double and infinite: sums overflow, products by
        // zero give NaNs.
        case Input::Huge:
            // Infinities every 11th real entry and at every 13th imaginary entry starting at index
            // 5. Multiplying them by a zero twiddle component gives NaNs, and sameBits then also
            // requires identical NaN bit patterns.
            s.re[k] = (i % 11 == 0) ? INFINITY : 1.7e308 * u(gen);
            s.im[k] = (i % 13 == 5) ? -INFINITY : 1e308 * u(gen);
            break;
        // Subnormal: products underflow.
        case Input::Tiny: s.re[k] = 1e-310 * u(gen), s.im[k] = 4e-320 * u(gen); break;
        // Every result is a zero whose sign depends on each operation.
        case Input::SignedZeros:
            s.re[k] = (i % 3 == 0) ? -0.0 : 0.0;
            s.im[k] = (i % 5 == 0) ? -0.0 : 0.0;
            break;
        }
    }
    if (kind == Input::Impulses) {
        s.re[0] = 1.0;
        // At n = 1 all three indices are 0: re[0] ends as −3.5, overwriting the 1.0, and im[0] is
        // 2.0.
        s.re[size_t(n - 1)] = -3.5;
        s.im[size_t(n / 2)] = 2.0;
    }
    return s;
}

bool sameBits(const Signal& a, const Signal& b, int n) {
    const size_t bytes = sizeof(double) * size_t(n);
    // memcmp compares bit patterns, so unlike == it tells −0.0 from 0.0 and accepts identical
    // NaNs. Only the first n entries are compared.
    return std::memcmp(a.re.data(), b.re.data(), bytes) == 0 && std::memcmp(a.im.data(), b.im.data(), bytes) == 0;
}

TEST(Fft, FastVersionIsBitIdenticalToThePlainAlgorithm) {
    ASSERT_GE(fft::detail::variantCount(), 1);
    fft::Workspace growing;  // sees the lengths in increasing order
    fft::Workspace warm;     // already sized for the longest length
    {
        Signal z(fft::kMaxLength);
        // One transform at the longest length before the loop, so every later call with warm finds
        // its scratch area already large enough.
        ASSERT_TRUE(fft::transform(z.re, z.im, fft::kMaxLength, warm));
    }
    // The lengths double from 1 up to kMaxLength, so growing is handed a longer length on each
    // outer pass.
    for (int n = 1; n <= fft::kMaxLength; n *= 2) {
        for (Input kind : {Input::RandomComplex, Input::RandomReal, Input::Impulses, Input::Huge, Input::Tiny,
                           Input::SignedZeros}) {
            SCOPED_TRACE(testing::Message() << "n " << n << ", input " << int(kind));
            const Signal in = makeInput(kind, n);
            Signal want = in;
            ASSERT_TRUE(fft::transformPlain(want.re, want.im, n));

            Signal a = in, b = in, c = in;
            ASSERT_TRUE(fft::transform(a.re, a.im, n));
            ASSERT_TRUE(fft::transform(b.re, b.im, n, growing));
            ASSERT_TRUE(fft::transform(c.re, c.im, n, warm));
            EXPECT_TRUE(sameBits(a, want, n));
            EXPECT_TRUE(sameBits(b, want, n));
            EXPECT_TRUE(sameBits(c, want, n));
            for (int v = 0; v < fft::detail::variantCount(); ++v) {
                SCOPED_TRACE(testing::Message() << "variant " << v);
                Signal d = in;
                // Every variant runs on growing after the three calls above, so at this n its
                // scratch area has already been used once.
                ASSERT_TRUE(fft::detail::transformVariant(v, d.re, d.im, n, growing));
                EXPECT_TRUE(sameBits(d, want, n));
            }
        }
    }
}

// The power of real samples, straight from the scratch area, is the sum
// over the plain algorithm's result to the bit: whole numbers through every
// variant, and doubles with fractions.
TEST(Fft, PowerSpectrumIsBitIdenticalToThePlainAlgorithm) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int32_t> sample(-32768, 32767), wide(INT32_MIN, INT32_MAX);
    fft::Workspace scratch;
    for (int n = 1; n <= fft::kMaxLength; n *= 2) {
        for (bool whole : {true, false}) {
            SCOPED_TRACE(testing::Message() << "n " << n << (whole ? " whole samples" : " fractions"));
            std::vector<int32_t> ints(static_cast<size_t>(n));
            for (int32_t& x : ints) x = whole ? sample(rng) : wide(rng);
            Signal plain(n);
            for (int i = 0; i < n; ++i) plain.re[size_t(i)] = whole ? ints[size_t(i)] : ints[size_t(i)] / 7.0;
            const std::vector<double> doubles = plain.re;
            ASSERT_TRUE(fft::transformPlain(plain.re, plain.im, n));
            std::vector<double> want(size_t(n / 2 + 1));
            // The reference power takes bins 0 to n/2 only, each as im² + re² from the plain
            // transform. At n = 1 this is the single bin 0.
            for (size_t k = 0; k < want.size(); ++k) want[k] = plain.im[k] * plain.im[k] + plain.re[k] * plain.re[k];
            const size_t bytes = want.size() * sizeof(double);

            // One extra entry preset to −1 acts as a sentinel: it must survive, which shows
            // nothing is written past bin n/2.
            std::vector<double> got(want.size() + 1, -1.0);
            ASSERT_TRUE(fft::powerSpectrum(std::span<const double>(doubles), n, got, scratch));
            EXPECT_EQ(std::memcmp(got.data(), want.data(), bytes), 0);
            EXPECT_EQ(got.back(), -1.0);  // nothing past bin n/2
            // The variants take the int32 samples directly, so they are checked only on the
            // whole-sample pass.
            for (int v = 0; whole && v < fft::detail::variantCount(); ++v) {
                SCOPED_TRACE(testing::Message() << "variant " << v);
                std::fill(got.begin(), got.end(), -1.0);
                ASSERT_TRUE(fft::detail::powerSpectrumVariant(v, ints, n, got, scratch));
                EXPECT_EQ(std::memcmp(got.data(), want.data(), bytes), 0);
                EXPECT_EQ(got.back(), -1.0);
            }
        }
    }
    std::vector<int32_t> x(8);
    std::vector<double> small(4);
    // n = 8 needs 5 output entries but gets 4. 6 is not a power of two. At 16 both x and small are
    // too short.
    EXPECT_FALSE(fft::powerSpectrum(x, 8, small, scratch));  // needs n/2 + 1
    EXPECT_FALSE(fft::powerSpectrum(x, 6, small, scratch));
    EXPECT_FALSE(fft::powerSpectrum(x, 16, small, scratch));
}

TEST(Fft, ConcurrentCallsDoNotShareScratch) {
    // Threads with different lengths at the same time: a scratch area shared
    // between them would mix their data.
    const int lengths[] = {1024, 16384, 4096, 1024};
    std::vector<Signal> inputs, wants;
    // The references are computed with transformPlain on this thread before any worker starts.
    // 1024 appears twice, so two threads run the same length at once.
    for (int t = 0; t < 4; ++t) {
        inputs.push_back(randomSignal(lengths[t], unsigned(100 + t), true));
        wants.push_back(inputs.back());
        ASSERT_TRUE(fft::transformPlain(wants.back().re, wants.back().im, lengths[t]));
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value and the rest by reference. Each round copies its input, so the
        // shared vectors are only read.
        threads.emplace_back([&, t] {
            for (int r = 0; r < 40; ++r) {
                Signal s = inputs[size_t(t)];
                // Failures are counted in an atomic and checked once, after every thread has
                // joined.
                if (!fft::transform(s.re, s.im, lengths[t]) || !sameBits(s, wants[size_t(t)], lengths[t]))
                    ++mismatches;
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
