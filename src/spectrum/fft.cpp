#include "spectrum/fft.h"

#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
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
// with twiddle (ur, ui).
inline void butterfly(double& ar, double& ai, double& br, double& bi, double ur, double ui) {
    const double tr = br * ur - bi * ui;
    const double ti = br * ui + bi * ur;
    br = ar - tr;
    bi = ai - ti;
    ar = ar + tr;
    ai = ai + ti;
}

// Everything the fast version needs for one length, built once.
struct Plan {
    // Pairs (i, j), i < j, exchanged by the bit-reversal reordering.
    std::vector<std::pair<int, int>> swaps;
    // Twiddles of pass L (half-length h = 2^(L-1)) start at index h - 1:
    // UR and UI for J = 1..h, as the recurrence produces them.
    std::vector<double> ur, ui;
};

Plan buildPlan(int n) {
    Plan p;
    bitReversal(n, [&](int i, int j) { p.swaps.emplace_back(i, j); });
    const int m = log2Of(n);
    p.ur.resize(size_t(n > 1 ? n - 1 : 0));
    p.ui.resize(p.ur.size());
    for (int L = 1; L <= m; ++L) {
        const int le2 = 1 << (L - 1);
        double ur = 1.0, ui = 0.0;
        const double sr = std::cos(kPi / le2);
        const double si = -std::sin(kPi / le2);
        double* urPass = p.ur.data() + (le2 - 1);
        double* uiPass = p.ui.data() + (le2 - 1);
        for (int J = 1; J <= le2; ++J) {
            urPass[J - 1] = ur;
            uiPass[J - 1] = ui;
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

// Four doubles at a time; each lane does exactly the scalar operations, so
// the results are the same bits as the scalar butterfly.
typedef double Vec4 __attribute__((vector_size(32)));

// Vectors travel by reference: no vector in a function's signature.
[[gnu::always_inline]] inline void load(Vec4& v, const double* p) { std::memcpy(&v, p, sizeof v); }
[[gnu::always_inline]] inline void store(double* p, const Vec4& v) { std::memcpy(p, &v, sizeof v); }

// One pass with half-length le2 (a multiple of 4): for every group, the
// butterflies J = 0..le2-1 run over contiguous entries.
// Built for AVX2 as well where the processor has it; the same operations
// either way, so the same bits.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void pass(double* re, double* im, int n, int le2, const double* tur, const double* tui) {
    const int le = 2 * le2;
    for (int base = 0; base < n; base += le) {
        double* r0 = re + base;
        double* i0 = im + base;
        double* r1 = r0 + le2;
        double* i1 = i0 + le2;
        for (int J = 0; J < le2; J += 4) {
            Vec4 ur, ui, xr, xi, ar, ai;
            load(ur, tur + J);
            load(ui, tui + J);
            load(xr, r1 + J);
            load(xi, i1 + J);
            load(ar, r0 + J);
            load(ai, i0 + J);
            const Vec4 tr = xr * ur - xi * ui;
            const Vec4 ti = xr * ui + xi * ur;
            const Vec4 br = ar - tr, bi = ai - ti;
            ar = ar + tr;
            ai = ai + ti;
            store(r1 + J, br);
            store(i1 + J, bi);
            store(r0 + J, ar);
            store(i0 + J, ai);
        }
    }
}

}  // namespace

bool validLength(int n) { return n >= 1 && n <= kMaxLength && (n & (n - 1)) == 0; }

bool transform(std::span<double> reSpan, std::span<double> imSpan, int n) {
    if (!accept(reSpan, imSpan, n)) return false;
    if (n == 1) return true;
    const Plan& plan = planFor(n);
    double* re = reSpan.data();
    double* im = imSpan.data();

    for (const auto& [i, j] : plan.swaps) {
        std::swap(re[i], re[j]);
        std::swap(im[i], im[j]);
    }

    // Butterflies of one pass are independent of each other, so any order
    // of visiting them computes the same values. The first two passes have
    // one and two twiddles: walk the twiddles outside. Later passes walk the
    // groups outside so that the inner loop runs over contiguous memory.
    const int m = log2Of(n);
    const double* urAll = plan.ur.data();
    const double* uiAll = plan.ui.data();
    if (m == 1) {
        butterfly(re[0], im[0], re[1], im[1], urAll[0], uiAll[0]);
    } else {
        // Passes 1 and 2 together, four entries at a time in registers.
        const double u1r = urAll[0], u1i = uiAll[0];          // pass 1, J = 1
        const double u2r = urAll[1], u2i = uiAll[1];          // pass 2, J = 1
        const double v2r = urAll[2], v2i = uiAll[2];          // pass 2, J = 2
        for (int b = 0; b < n; b += 4) {
            double r0 = re[b], r1 = re[b + 1], r2 = re[b + 2], r3 = re[b + 3];
            double i0 = im[b], i1 = im[b + 1], i2 = im[b + 2], i3 = im[b + 3];
            butterfly(r0, i0, r1, i1, u1r, u1i);
            butterfly(r2, i2, r3, i3, u1r, u1i);
            butterfly(r0, i0, r2, i2, u2r, u2i);
            butterfly(r1, i1, r3, i3, v2r, v2i);
            re[b] = r0; re[b + 1] = r1; re[b + 2] = r2; re[b + 3] = r3;
            im[b] = i0; im[b + 1] = i1; im[b + 2] = i2; im[b + 3] = i3;
        }
    }
    for (int L = 3; L <= m; ++L) {
        const int le2 = 1 << (L - 1);
        pass(re, im, n, le2, urAll + (le2 - 1), uiAll + (le2 - 1));
    }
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
