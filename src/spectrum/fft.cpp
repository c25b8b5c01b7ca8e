#include "spectrum/fft.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace fft {
namespace {

int log2Of(int n) {
    // Number of passes: ln(n) / ln(2) rounded to the nearest integer.
    return int(std::lround(std::log(double(n)) / std::log(2.0)));
}

bool accept(std::span<double> re, std::span<double> im, int n) {
    return validLength(n) && re.size() >= size_t(n) && im.size() >= size_t(n);
}

// The bit-reversal reordering: swap(i, j) for every pair it exchanges, in
// the order of the reordering loop.
template <typename Swap>
void bitReversal(int n, Swap&& swap) {
    const int half = n / 2;
    int j = half;
    for (int i = 1; i <= n - 2; ++i) {
        if (i < j) swap(i, j);
        int k = half;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
}

// One butterfly: entry (ar, ai) and entry (br, bi) half a group later,
// with twiddle (ur, ui). T is double or a vector of doubles: each lane does
// exactly the scalar operations, so the results are the same bits.
template <typename T>
[[gnu::always_inline]] inline void butterfly(T& ar, T& ai, T& br, T& bi, const T& ur, const T& ui) {
    const T tr = br * ur - bi * ui;
    const T ti = br * ui + bi * ur;
    br = ar - tr;
    bi = ai - ti;
    ar = ar + tr;
    ai = ai + ti;
}

struct AlignedFree {
    void operator()(double* p) const { ::operator delete[](p, std::align_val_t(64)); }
};
using AlignedDoubles = std::unique_ptr<double[], AlignedFree>;

AlignedDoubles allocate(size_t count) {
    return AlignedDoubles(static_cast<double*>(::operator new[](count * sizeof(double), std::align_val_t(64))));
}

// Everything the fast version needs for one length, built once.
struct Plan {
    // The bit-reversed order in groups of four: the inputs p, p + n/2,
    // p + n/4, p + 3n/4 are entries groupAt[p] .. groupAt[p] + 3 after the
    // reordering (groupAt[p] = 4 * reverse(p) over log2(n) - 2 bits).
    std::vector<int> groupAt;
    // Twiddles of the pass with half-length h at [h, 2h): UR and UI for
    // J = 1..h, as the recurrence produces them.
    AlignedDoubles ur, ui;
};

Plan buildPlan(int n) {
    Plan p;
    if (n >= 4) {
        auto order = std::vector<int>(size_t(n));
        for (int i = 0; i < n; ++i) order[size_t(i)] = i;
        bitReversal(n, [&](int i, int j) { std::swap(order[size_t(i)], order[size_t(j)]); });
        // order[k] is the input that the reordering brings to entry k.
        p.groupAt.resize(size_t(n / 4));
        for (int k = 0; k < n; k += 4) p.groupAt[size_t(order[size_t(k)])] = k;
    }
    p.ur = allocate(size_t(n));
    p.ui = allocate(size_t(n));
    for (int le2 = 1; le2 < n; le2 *= 2) {
        double ur = 1.0, ui = 0.0;
        const double sr = std::cos(kPi / le2);
        const double si = -std::sin(kPi / le2);
        for (int J = 1; J <= le2; ++J) {
            p.ur[size_t(le2 + J - 1)] = ur;
            p.ui[size_t(le2 + J - 1)] = ui;
            const double tr = ur;
            ur = tr * sr - ui * si;
            ui = tr * si + ui * sr;
        }
    }
    return p;
}

const Plan& planFor(int n) {
    static std::array<std::once_flag, 15> once;
    static std::array<Plan, 15> plans;
    const int m = log2Of(n);
    std::call_once(once[size_t(m)], [&] { plans[size_t(m)] = buildPlan(n); });
    return plans[size_t(m)];
}

typedef double Vec4 __attribute__((vector_size(32)));

// Vectors travel by reference and the helpers are always inlined: no vector
// crosses a call, whichever instruction set a clone is built for.
[[gnu::always_inline]] inline void load(Vec4& v, const double* p) { std::memcpy(&v, p, sizeof v); }
[[gnu::always_inline]] inline void store(double* p, const Vec4& v) { std::memcpy(p, &v, sizeof v); }
[[gnu::always_inline]] inline void splat(Vec4& v, double x) { v = Vec4{x, x, x, x}; }

// Rows a, b, c, d become columns.
[[gnu::always_inline]] inline void transpose(Vec4& a, Vec4& b, Vec4& c, Vec4& d) {
    const Vec4 ab0 = __builtin_shufflevector(a, b, 0, 4, 2, 6);
    const Vec4 ab1 = __builtin_shufflevector(a, b, 1, 5, 3, 7);
    const Vec4 cd0 = __builtin_shufflevector(c, d, 0, 4, 2, 6);
    const Vec4 cd1 = __builtin_shufflevector(c, d, 1, 5, 3, 7);
    a = __builtin_shufflevector(ab0, cd0, 0, 1, 4, 5);
    b = __builtin_shufflevector(ab1, cd1, 0, 1, 4, 5);
    c = __builtin_shufflevector(ab0, cd0, 2, 3, 6, 7);
    d = __builtin_shufflevector(ab1, cd1, 2, 3, 6, 7);
}

// The reordering and passes 1 and 2 in one sweep, from (re, im) into
// (dr, di): each group of four reordered entries takes the two butterflies of
// pass 1 and the two of pass 2 in registers. Reading the inputs in order and
// writing each group whole avoids the cache misses of swapping in place.
template <typename T>
[[gnu::always_inline]] inline void reorderFirstTwo(const Plan& plan, const double* re, const double* im,
                                                   double* dr, double* di, int n) {
    const int q = n / 4;
    constexpr int lanes = sizeof(T) / sizeof(double);
    T u1r, u1i, u2r, u2i, v2r, v2i;  // pass 1 J = 1; pass 2 J = 1 and J = 2
    if constexpr (lanes == 1) {
        u1r = plan.ur[1], u1i = plan.ui[1], u2r = plan.ur[2], u2i = plan.ui[2], v2r = plan.ur[3], v2i = plan.ui[3];
    } else {
        splat(u1r, plan.ur[1]), splat(u1i, plan.ui[1]), splat(u2r, plan.ur[2]);
        splat(u2i, plan.ui[2]), splat(v2r, plan.ur[3]), splat(v2i, plan.ui[3]);
    }
    const int* at = plan.groupAt.data();
    for (int p = 0; p < q; p += lanes) {
        T r0, r1, r2, r3, i0, i1, i2, i3;
        if constexpr (lanes == 1) {
            r0 = re[p], r1 = re[p + 2 * q], r2 = re[p + q], r3 = re[p + 3 * q];
            i0 = im[p], i1 = im[p + 2 * q], i2 = im[p + q], i3 = im[p + 3 * q];
        } else {
            load(r0, re + p), load(r1, re + p + 2 * q), load(r2, re + p + q), load(r3, re + p + 3 * q);
            load(i0, im + p), load(i1, im + p + 2 * q), load(i2, im + p + q), load(i3, im + p + 3 * q);
        }
        butterfly(r0, i0, r1, i1, u1r, u1i);
        butterfly(r2, i2, r3, i3, u1r, u1i);
        butterfly(r0, i0, r2, i2, u2r, u2i);
        butterfly(r1, i1, r3, i3, v2r, v2i);
        if constexpr (lanes == 1) {
            double* gr = dr + at[p];
            double* gi = di + at[p];
            gr[0] = r0, gr[1] = r1, gr[2] = r2, gr[3] = r3;
            gi[0] = i0, gi[1] = i1, gi[2] = i2, gi[3] = i3;
        } else {
            // Lane k holds group p + k: turn lanes into groups.
            transpose(r0, r1, r2, r3);
            transpose(i0, i1, i2, i3);
            store(dr + at[p], r0), store(dr + at[p + 1], r1), store(dr + at[p + 2], r2), store(dr + at[p + 3], r3);
            store(di + at[p], i0), store(di + at[p + 1], i1), store(di + at[p + 2], i2), store(di + at[p + 3], i3);
        }
    }
}

// One pass with half-length h (a multiple of 4) from (sr, si) into (dr, di),
// which may be the same arrays: for every group, the butterflies J = 1..h
// run over contiguous entries.
[[gnu::always_inline]] inline void onePass(const Plan& plan, const double* sr, const double* si, double* dr,
                                           double* di, int n, int h) {
    const double* tur = plan.ur.get() + h;
    const double* tui = plan.ui.get() + h;
    for (int base = 0; base < n; base += 2 * h) {
        for (int j = base; j < base + h; j += 4) {
            Vec4 ur, ui, ar, ai, br, bi;
            load(ur, tur + (j - base)), load(ui, tui + (j - base));
            load(ar, sr + j), load(ai, si + j), load(br, sr + j + h), load(bi, si + j + h);
            butterfly(ar, ai, br, bi, ur, ui);
            store(dr + j, ar), store(di + j, ai), store(dr + j + h, br), store(di + j + h, bi);
        }
    }
}

// The passes with half-lengths h and 2h in one sweep: the four entries
// j, j + h, j + 2h, j + 3h of a group of 4h take their pass-h butterflies,
// then their pass-2h butterflies, in registers.
[[gnu::always_inline]] inline void twoPasses(const Plan& plan, const double* sr, const double* si, double* dr,
                                             double* di, int n, int h) {
    const double* t1r = plan.ur.get() + h;
    const double* t1i = plan.ui.get() + h;
    const double* t2r = plan.ur.get() + 2 * h;
    const double* t2i = plan.ui.get() + 2 * h;
    for (int base = 0; base < n; base += 4 * h) {
        for (int j = base; j < base + h; j += 4) {
            const int J = j - base;
            Vec4 r0, r1, r2, r3, i0, i1, i2, i3, ur, ui;
            load(r0, sr + j), load(r1, sr + j + h), load(r2, sr + j + 2 * h), load(r3, sr + j + 3 * h);
            load(i0, si + j), load(i1, si + j + h), load(i2, si + j + 2 * h), load(i3, si + j + 3 * h);
            load(ur, t1r + J), load(ui, t1i + J);
            butterfly(r0, i0, r1, i1, ur, ui);
            butterfly(r2, i2, r3, i3, ur, ui);
            load(ur, t2r + J), load(ui, t2i + J);
            butterfly(r0, i0, r2, i2, ur, ui);
            load(ur, t2r + J + h), load(ui, t2i + J + h);
            butterfly(r1, i1, r3, i3, ur, ui);
            store(dr + j, r0), store(dr + j + h, r1), store(dr + j + 2 * h, r2), store(dr + j + 3 * h, r3);
            store(di + j, i0), store(di + j + h, i1), store(di + j + 2 * h, i2), store(di + j + 3 * h, i3);
        }
    }
}

// Passes whose half-lengths are both up to this go two per sweep; fusing
// longer ones was measured slower.
constexpr int kFuseUpTo = 256;

// The whole transform of n >= 4 entries through the scratch arrays (sr, si),
// ending in (re, im). Built for AVX2 as well where the processor has it; the
// same operations either way, so the same bits.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void run(const Plan& plan, double* re, double* im, double* sr, double* si, int n) {
    if (n >= 16)
        reorderFirstTwo<Vec4>(plan, re, im, sr, si, n);
    else
        reorderFirstTwo<double>(plan, re, im, sr, si, n);
    if (n == 4) {
        std::memcpy(re, sr, 4 * sizeof(double));
        std::memcpy(im, si, 4 * sizeof(double));
        return;
    }
    for (int h = 4; h < n;) {
        const bool fuse = 4 * h <= n && 2 * h <= kFuseUpTo;
        const bool last = (fuse ? 4 * h : 2 * h) == n;
        double* dr = last ? re : sr;
        double* di = last ? im : si;
        if (fuse) {
            twoPasses(plan, sr, si, dr, di, n, h);
            h *= 4;
        } else {
            onePass(plan, sr, si, dr, di, n, h);
            h *= 2;
        }
    }
}

// Per-thread scratch, grown to the longest length used on the thread.
double* threadScratch(int n) {
    thread_local AlignedDoubles buffer;
    thread_local int capacity = 0;
    if (capacity < n) {
        buffer = allocate(2 * size_t(n));
        capacity = n;
    }
    return buffer.get();
}

}  // namespace

bool validLength(int n) { return n >= 1 && n <= kMaxLength && (n & (n - 1)) == 0; }

bool transform(std::span<double> reSpan, std::span<double> imSpan, int n) {
    if (!accept(reSpan, imSpan, n)) return false;
    double* re = reSpan.data();
    double* im = imSpan.data();
    if (n == 1) return true;
    const Plan& plan = planFor(n);
    if (n == 2) {
        butterfly(re[0], im[0], re[1], im[1], plan.ur[1], plan.ui[1]);
        return true;
    }
    double* scratch = threadScratch(n);
    run(plan, re, im, scratch, scratch + n, n);
    return true;
}

bool transformPlain(std::span<double> reSpan, std::span<double> imSpan, int n) {
    if (!accept(reSpan, imSpan, n)) return false;
    double* re = reSpan.data();
    double* im = imSpan.data();
    const int nm1 = n - 1;
    const int m = log2Of(n);

    bitReversal(n, [&](int i, int j) {
        std::swap(re[i], re[j]);
        std::swap(im[i], im[j]);
    });

    for (int L = 1; L <= m; ++L) {
        const int le = 1 << L;
        const int le2 = le / 2;
        double ur = 1.0, ui = 0.0;
        const double sr = std::cos(kPi / le2);
        const double si = -std::sin(kPi / le2);
        for (int J = 1; J <= le2; ++J) {
            for (int i = J - 1; i <= nm1; i += le) butterfly(re[i], im[i], re[i + le2], im[i + le2], ur, ui);
            const double tr = ur;
            ur = tr * sr - ui * si;
            ui = tr * si + ui * sr;
        }
    }
    return true;
}

}  // namespace fft
