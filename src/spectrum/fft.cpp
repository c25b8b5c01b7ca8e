#include "spectrum/fft.h"

#include <array>
#include <cmath>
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

// Everything the fast version needs for one length, built once.
struct Plan {
    // Pairs (i, j), i < j, exchanged by the bit-reversal reordering.
    std::vector<std::pair<int, int>> swaps;
    // Twiddles of pass L (half-length h = 2^(L-1)) start at index h - 1:
    // (UR, UI) for J = 1..h, interleaved, as the recurrence produces them.
    std::vector<double> twiddles;
};

Plan buildPlan(int n) {
    Plan p;
    // The reordering loop of the plain version, recording instead of swapping.
    const int half = n / 2;
    int j = half;
    for (int i = 1; i <= n - 2; ++i) {
        if (i < j) p.swaps.emplace_back(i, j);
        int k = half;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    const int m = log2Of(n);
    p.twiddles.resize(size_t(2 * (n > 1 ? n - 1 : 0)));
    for (int L = 1; L <= m; ++L) {
        const int le2 = 1 << (L - 1);
        double ur = 1.0, ui = 0.0;
        const double sr = std::cos(kPi / le2);
        const double si = -std::sin(kPi / le2);
        double* t = p.twiddles.data() + 2 * (le2 - 1);
        for (int J = 1; J <= le2; ++J) {
            t[2 * (J - 1)] = ur;
            t[2 * (J - 1) + 1] = ui;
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

    // Butterflies of one pass are independent of each other, so walking the
    // groups in the outer loop (contiguous memory) computes the same values
    // as walking the twiddles in the outer loop.
    const int m = log2Of(n);
    for (int L = 1; L <= m; ++L) {
        const int le = 1 << L;
        const int le2 = le / 2;
        const double* tw = plan.twiddles.data() + 2 * (le2 - 1);
        for (int base = 0; base < n; base += le) {
            double* r0 = re + base;
            double* i0 = im + base;
            double* r1 = r0 + le2;
            double* i1 = i0 + le2;
            for (int J = 0; J < le2; ++J) {
                const double ur = tw[2 * J];
                const double ui = tw[2 * J + 1];
                const double tr = r1[J] * ur - i1[J] * ui;
                const double ti = r1[J] * ui + i1[J] * ur;
                r1[J] = r0[J] - tr;
                i1[J] = i0[J] - ti;
                r0[J] = r0[J] + tr;
                i0[J] = i0[J] + ti;
            }
        }
    }
    return true;
}

bool transformPlain(std::span<double> reSpan, std::span<double> imSpan, int n) {
    if (!accept(reSpan, imSpan, n)) return false;
    double* re = reSpan.data();
    double* im = imSpan.data();
    const int nm1 = n - 1;
    const int nd2 = n / 2;
    const int m = log2Of(n);

    int j = nd2;
    for (int i = 1; i <= n - 2; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int k = nd2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }

    for (int L = 1; L <= m; ++L) {
        const int le = 1 << L;
        const int le2 = le / 2;
        double ur = 1.0, ui = 0.0;
        const double sr = std::cos(kPi / le2);
        const double si = -std::sin(kPi / le2);
        for (int J = 1; J <= le2; ++J) {
            for (int i = J - 1; i <= nm1; i += le) {
                const int ip = i + le2;
                const double tr = re[ip] * ur - im[ip] * ui;
                const double ti = re[ip] * ui + im[ip] * ur;
                re[ip] = re[i] - tr;
                im[ip] = im[i] - ti;
                re[i] = re[i] + tr;
                im[i] = im[i] + ti;
            }
            const double tr = ur;
            ur = tr * sr - ui * si;
            ui = tr * si + ui * sr;
        }
    }
    return true;
}

}  // namespace fft
