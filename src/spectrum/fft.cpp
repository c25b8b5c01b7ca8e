#include "spectrum/fft.h"

#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>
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

// One butterfly: entry (ar, ai) and entry (br, bi) half a group later, with
// twiddle (ur, ui). T is double or a vector of doubles: each lane does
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

constexpr std::align_val_t kAlign{64};

double* allocate(size_t count) {
    return static_cast<double*>(::operator new[](count * sizeof(double), kAlign));
}

struct FreeTable {
    void operator()(double* p) const { ::operator delete[](p, kAlign); }
};

// Twiddles of the pass with half-length h at [h, 2h): UR and UI for
// J = 1..h, as the recurrence produces them. A pass's values do not depend
// on the length, so one table serves every length.
struct Twiddles {
    std::unique_ptr<double[], FreeTable> ur, ui;
};

const Twiddles& twiddles() {
    static const Twiddles t = [] {
        Twiddles w;
        w.ur.reset(allocate(kMaxLength));
        w.ui.reset(allocate(kMaxLength));
        for (int le2 = 1; le2 < kMaxLength; le2 *= 2) {
            double ur = 1.0, ui = 0.0;
            const double sr = std::cos(kPi / le2);
            const double si = -std::sin(kPi / le2);
            for (int J = 1; J <= le2; ++J) {
                w.ur[size_t(le2 + J - 1)] = ur;
                w.ui[size_t(le2 + J - 1)] = ui;
                const double tr = ur;
                ur = tr * sr - ui * si;
                ui = tr * si + ui * sr;
            }
        }
        return w;
    }();
    return t;
}

// Everything the fast version needs for one length, built once.
struct Plan {
    // The reordering by groups of four entries: a group starting with input
    // p holds inputs p, p + n/2, p + n/4, p + 3n/4. For n >= 16, the groups
    // written at entries 4b, 4b + n/2, 4b + n/4 and 4b + 3n/4 (b < n/16)
    // start with the inputs firstInput[b] .. firstInput[b] + 3.
    std::vector<int> firstInput;
    const double* ur = nullptr;
    const double* ui = nullptr;
};

Plan buildPlan(int n) {
    Plan p;
    auto order = std::vector<int>(size_t(n));
    for (int i = 0; i < n; ++i) order[size_t(i)] = i;
    bitReversal(n, [&](int i, int j) { std::swap(order[size_t(i)], order[size_t(j)]); });
    // order[k] is the input that the reordering brings to entry k.
    for (int k = 0; k < n; k += 16) p.firstInput.push_back(4 * order[size_t(k)]);
    p.ur = twiddles().ur.get();
    p.ui = twiddles().ui.get();
    return p;
}

const Plan& planFor(int n) {
    static std::array<std::once_flag, 15> once;
    static std::array<Plan, 15> plans;
    const int m = log2Of(n);
    std::call_once(once[size_t(m)], [&] { plans[size_t(m)] = buildPlan(n); });
    return plans[size_t(m)];
}

typedef double Vec2 __attribute__((vector_size(16)));
typedef double Vec4 __attribute__((vector_size(32)));
typedef double Vec8 __attribute__((vector_size(64)));

template <typename V>
constexpr int lanesOf = int(sizeof(V) / sizeof(double));

// Vectors travel by reference and every helper is inlined into the entry
// point built for one instruction set: no vector crosses a call.
template <typename V>
[[gnu::always_inline]] inline void load(V& v, const double* p) { std::memcpy(&v, p, sizeof v); }
template <typename V>
[[gnu::always_inline]] inline void store(double* p, const V& v) { std::memcpy(p, &v, sizeof v); }
template <typename T>
[[gnu::always_inline]] inline void splat(T& v, double x) {
    if constexpr (lanesOf<T> == 1)
        v = x;
    else {
        v = T{};
        for (int k = 0; k < lanesOf<T>; ++k) v[k] = x;
    }
}

// Lane k of the rows r0..r3 (element 0..3 of a group) belongs to the group
// written at entry at[k]: turn lanes into groups and write them whole.
[[gnu::always_inline]] inline void storeGroups(double* d, const int* at, const Vec4& r0, const Vec4& r1,
                                               const Vec4& r2, const Vec4& r3) {
    const Vec4 a0 = __builtin_shufflevector(r0, r1, 0, 4, 2, 6);
    const Vec4 a1 = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
    const Vec4 b0 = __builtin_shufflevector(r2, r3, 0, 4, 2, 6);
    const Vec4 b1 = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
    store(d + at[0], Vec4(__builtin_shufflevector(a0, b0, 0, 1, 4, 5)));
    store(d + at[1], Vec4(__builtin_shufflevector(a1, b1, 0, 1, 4, 5)));
    store(d + at[2], Vec4(__builtin_shufflevector(a0, b0, 2, 3, 6, 7)));
    store(d + at[3], Vec4(__builtin_shufflevector(a1, b1, 2, 3, 6, 7)));
}

[[gnu::always_inline]] inline void storeGroups(double* d, const int* at, const Vec2& r0, const Vec2& r1,
                                               const Vec2& r2, const Vec2& r3) {
    store(d + at[0], Vec2(__builtin_shufflevector(r0, r1, 0, 2)));
    store(d + at[0] + 2, Vec2(__builtin_shufflevector(r2, r3, 0, 2)));
    store(d + at[1], Vec2(__builtin_shufflevector(r0, r1, 1, 3)));
    store(d + at[1] + 2, Vec2(__builtin_shufflevector(r2, r3, 1, 3)));
}

typedef int32_t Int2 __attribute__((vector_size(8)));
typedef int32_t Int4 __attribute__((vector_size(16)));

// Lanes of doubles from input at p: doubles as they are, whole numbers
// converted (exactly).
template <typename T, typename In>
[[gnu::always_inline]] inline void loadInput(T& v, const In* p) {
    if constexpr (lanesOf<T> == 1) {
        v = double(*p);
    } else if constexpr (std::is_same_v<In, double>) {
        load(v, p);
    } else {
        using Ints = std::conditional_t<lanesOf<T> == 2, Int2, Int4>;
        Ints x;
        std::memcpy(&x, p, sizeof x);
        v = __builtin_convertvector(x, T);
    }
}

// The inputs p, p + n/2, p + n/4, p + 3n/4 of a group (in lanes: of groups
// starting with inputs p, p + 1, ...), taken through the two butterflies of
// pass 1 and the two of pass 2 in registers. Twiddles u: pass 1 J = 1,
// pass 2 J = 1 and J = 2. Without im (null) the imaginary parts are 0.0,
// which the butterflies take exactly as zeros read from memory.
template <typename T, typename In>
[[gnu::always_inline]] inline void firstTwo(const In* re, const double* im, int p, int q, const T (&u)[6],
                                            T& r0, T& r1, T& r2, T& r3, T& i0, T& i1, T& i2, T& i3) {
    loadInput(r0, re + p), loadInput(r1, re + p + 2 * q), loadInput(r2, re + p + q), loadInput(r3, re + p + 3 * q);
    if (im) {
        loadInput(i0, im + p), loadInput(i1, im + p + 2 * q), loadInput(i2, im + p + q), loadInput(i3, im + p + 3 * q);
    } else {
        splat(i0, 0.0), splat(i1, 0.0), splat(i2, 0.0), splat(i3, 0.0);
    }
    butterfly(r0, i0, r1, i1, u[0], u[1]);
    butterfly(r2, i2, r3, i3, u[0], u[1]);
    butterfly(r0, i0, r2, i2, u[2], u[3]);
    butterfly(r1, i1, r3, i3, u[4], u[5]);
}

// The reordering and passes 1 and 2 in one sweep, from (re, im) into the
// scratch (dr, di). Each step reads four inputs at four places and writes
// four whole groups at four places that advance in order, which avoids the
// cache misses of swapping in place at power-of-two strides. T is double
// for n = 4 or 8, else Vec2 or Vec4.
template <typename T, typename In>
[[gnu::always_inline]] inline void reorderFirstTwo(const Plan& plan, const In* re, const double* im,
                                                   double* dr, double* di, int n) {
    T u[6];
    for (int k = 0; k < 3; ++k) {
        splat(u[2 * k], plan.ur[k + 1]);
        splat(u[2 * k + 1], plan.ui[k + 1]);
    }
    const int q = n / 4;
    T r0, r1, r2, r3, i0, i1, i2, i3;
    if constexpr (lanesOf<T> == 1) {
        // n = 4 or 8: the group starting with input p is entries 4p .. 4p + 3.
        for (int p = 0; p < q; ++p) {
            firstTwo(re, im, p, q, u, r0, r1, r2, r3, i0, i1, i2, i3);
            double* gr = dr + 4 * p;
            double* gi = di + 4 * p;
            gr[0] = r0, gr[1] = r1, gr[2] = r2, gr[3] = r3;
            gi[0] = i0, gi[1] = i1, gi[2] = i2, gi[3] = i3;
        }
    } else {
        for (int b = 0; b < n / 16; ++b) {
            const int at[4] = {4 * b, 4 * b + 2 * q, 4 * b + q, 4 * b + 3 * q};
            for (int k = 0; k < 4; k += lanesOf<T>) {
                firstTwo(re, im, plan.firstInput[size_t(b)] + k, q, u, r0, r1, r2, r3, i0, i1, i2, i3);
                storeGroups(dr, at + k, r0, r1, r2, r3);
                storeGroups(di, at + k, i0, i1, i2, i3);
            }
        }
    }
}

// One pass with half-length h (a multiple of the lanes), in place: for every
// group, the butterflies J = 1..h run over contiguous entries.
template <typename V>
[[gnu::always_inline]] inline void onePass(const Plan& plan, double* xr, double* xi, int n, int h) {
    const double* tur = plan.ur + h;
    const double* tui = plan.ui + h;
    for (int base = 0; base < n; base += 2 * h) {
        for (int J = 0; J < h; J += lanesOf<V>) {
            double* r = xr + base + J;
            double* i = xi + base + J;
            V ur, ui, ar, ai, br, bi;
            load(ur, tur + J), load(ui, tui + J);
            load(ar, r), load(ai, i), load(br, r + h), load(bi, i + h);
            butterfly(ar, ai, br, bi, ur, ui);
            store(r, ar), store(i, ai), store(r + h, br), store(i + h, bi);
        }
    }
}

// The passes with half-lengths h and 2h in one sweep, in place: the entries
// J, J + h, J + 2h, J + 3h of a group of 4h take their two butterflies of
// pass h, then their two of pass 2h, in registers.
template <typename V>
[[gnu::always_inline]] inline void twoPasses(const Plan& plan, double* xr, double* xi, int n, int h) {
    const double* t1r = plan.ur + h;
    const double* t1i = plan.ui + h;
    const double* t2r = plan.ur + 2 * h;
    const double* t2i = plan.ui + 2 * h;
    for (int base = 0; base < n; base += 4 * h) {
        for (int J = 0; J < h; J += lanesOf<V>) {
            double* r = xr + base + J;
            double* i = xi + base + J;
            V r0, r1, r2, r3, i0, i1, i2, i3, ur, ui;
            load(r0, r), load(r1, r + h), load(r2, r + 2 * h), load(r3, r + 3 * h);
            load(i0, i), load(i1, i + h), load(i2, i + 2 * h), load(i3, i + 3 * h);
            load(ur, t1r + J), load(ui, t1i + J);
            butterfly(r0, i0, r1, i1, ur, ui);
            butterfly(r2, i2, r3, i3, ur, ui);
            load(ur, t2r + J), load(ui, t2i + J);
            butterfly(r0, i0, r2, i2, ur, ui);
            load(ur, t2r + J + h), load(ui, t2i + J + h);
            butterfly(r1, i1, r3, i3, ur, ui);
            store(r, r0), store(r + h, r1), store(r + 2 * h, r2), store(r + 3 * h, r3);
            store(i, i0), store(i + h, i1), store(i + 2 * h, i2), store(i + 3 * h, i3);
        }
    }
}

// The passes with half-lengths from h up to (not including) end, over len
// entries in place, two per sweep where both fit. V is the widest vector of
// the instruction set; passes shorter than its lanes use Vec4.
template <typename V>
[[gnu::always_inline]] inline void passes(const Plan& plan, double* xr, double* xi, int len, int h, int end) {
    while (h < end) {
        const bool wide = h >= lanesOf<V>;
        if (4 * h <= end) {
            if (wide)
                twoPasses<V>(plan, xr, xi, len, h);
            else
                twoPasses<Vec4>(plan, xr, xi, len, h);
            h *= 4;
        } else {
            if (wide)
                onePass<V>(plan, xr, xi, len, h);
            else
                onePass<Vec4>(plan, xr, xi, len, h);
            h *= 2;
        }
    }
}

// Entries of one block fit the first-level cache together with the twiddles
// of the passes that stay inside it.
constexpr int kBlock = 1024;

// The whole transform of n >= 4 entries: reordering and passes 1 and 2 into
// the scratch (sr, si), the passes that stay within a block one block at a
// time, the longer ones over everything. The result stays in the scratch.
template <typename V, typename In>
[[gnu::always_inline]] inline void transformInto(const Plan& plan, const In* re, const double* im, double* sr,
                                                 double* si, int n) {
    if (n >= 16)
        reorderFirstTwo<std::conditional_t<lanesOf<V> == 2, Vec2, Vec4>>(plan, re, im, sr, si, n);
    else
        reorderFirstTwo<double>(plan, re, im, sr, si, n);
    int h = 4;
    if (n > kBlock) {
        for (int b = 0; b < n; b += kBlock) passes<V>(plan, sr + b, si + b, kBlock, h, kBlock);
        h = kBlock;
    }
    passes<V>(plan, sr, si, n, h, n);
}

template <typename V>
[[gnu::always_inline]] inline void runWith(const Plan& plan, double* re, double* im, double* sr, double* si,
                                           int n) {
    transformInto<V>(plan, re, im, sr, si, n);
    std::memcpy(re, sr, sizeof(double) * size_t(n));
    std::memcpy(im, si, sizeof(double) * size_t(n));
}

// power[k] = im² + re² for k = 0 … n/2, the products and the sum in that
// order in every lane.
template <typename V>
[[gnu::always_inline]] inline void powers(const double* sr, const double* si, double* power, int n) {
    int k = 0;
    if constexpr (lanesOf<V> > 1) {
        for (; k + lanesOf<V> <= n / 2; k += lanesOf<V>) {
            V r, i;
            load(r, sr + k), load(i, si + k);
            store(power + k, V(i * i + r * r));
        }
    }
    for (; k <= n / 2; ++k) power[k] = si[k] * si[k] + sr[k] * sr[k];
}

template <typename V, typename In>
[[gnu::always_inline]] inline void powerWith(const Plan& plan, const In* x, double* power, double* sr, double* si,
                                             int n) {
    transformInto<V>(plan, x, nullptr, sr, si, n);
    powers<V>(sr, si, power, n);
}

// One entry point per instruction set, chosen once; the same operations in
// every one, so the same bits (this file is built without contraction into
// fused multiply-adds).
using Run = void (*)(const Plan&, double*, double*, double*, double*, int);
template <typename In>
using RunPower = void (*)(const Plan&, const In*, double*, double*, double*, int);
struct Entry {
    Run run;
    RunPower<int32_t> powerOfInts;
    RunPower<double> powerOfDoubles;
};

// Two lanes: the width of the baseline instruction set.
void runPortable(const Plan& plan, double* re, double* im, double* sr, double* si, int n) {
    runWith<Vec2>(plan, re, im, sr, si, n);
}
template <typename In>
void powerPortable(const Plan& plan, const In* x, double* power, double* sr, double* si, int n) {
    powerWith<Vec2>(plan, x, power, sr, si, n);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void runAvx2(const Plan& plan, double* re, double* im, double* sr, double* si,
                                             int n) {
    runWith<Vec4>(plan, re, im, sr, si, n);
}
template <typename In>
__attribute__((target("avx2"))) void powerAvx2(const Plan& plan, const In* x, double* power, double* sr,
                                               double* si, int n) {
    powerWith<Vec4>(plan, x, power, sr, si, n);
}
__attribute__((target("avx512f"))) void runAvx512(const Plan& plan, double* re, double* im, double* sr,
                                                  double* si, int n) {
    runWith<Vec8>(plan, re, im, sr, si, n);
}
template <typename In>
__attribute__((target("avx512f"))) void powerAvx512(const Plan& plan, const In* x, double* power, double* sr,
                                                    double* si, int n) {
    powerWith<Vec8>(plan, x, power, sr, si, n);
}
#endif

// The entry points this processor can run, widest first.
const std::vector<Entry>& supportedRuns() {
    static const std::vector<Entry> runs = [] {
        std::vector<Entry> r;
#if defined(__x86_64__) && defined(__GNUC__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f")) r.push_back({runAvx512, powerAvx512<int32_t>, powerAvx512<double>});
        if (__builtin_cpu_supports("avx2")) r.push_back({runAvx2, powerAvx2<int32_t>, powerAvx2<double>});
#endif
        r.push_back({runPortable, powerPortable<int32_t>, powerPortable<double>});
        return r;
    }();
    return runs;
}

// n is a valid length; scratch holds 2n entries.
void execute(const Entry& entry, double* re, double* im, int n, double* scratch) {
    if (n == 1) return;
    const Plan& plan = planFor(n);
    if (n == 2)
        butterfly(re[0], im[0], re[1], im[1], plan.ur[1], plan.ui[1]);
    else
        entry.run(plan, re, im, scratch, scratch + n, n);
}

// The same for real input, into power[0 … n/2].
template <typename In>
void executePower(const Entry& entry, const In* x, double* power, int n, double* scratch) {
    if (n < 4) {
        double re[2] = {double(x[0]), n > 1 ? double(x[1]) : 0.0}, im[2] = {0.0, 0.0};
        execute(entry, re, im, n, scratch);
        for (int k = 0; k <= n / 2; ++k) power[k] = im[k] * im[k] + re[k] * re[k];
        return;
    }
    if constexpr (std::is_same_v<In, double>)
        entry.powerOfDoubles(planFor(n), x, power, scratch, scratch + n, n);
    else
        entry.powerOfInts(planFor(n), x, power, scratch, scratch + n, n);
}

template <typename In>
bool acceptReal(std::span<const In> x, int n, std::span<double> power) {
    return validLength(n) && x.size() >= size_t(n) && power.size() >= size_t(n / 2 + 1);
}

}  // namespace

double* Workspace::reserve(int n) {
    if (capacity_ < n) {
        buffer_.reset(allocate(2 * size_t(n)));
        capacity_ = n;
    }
    return buffer_.get();
}

void Workspace::Free::operator()(double* p) const { FreeTable()(p); }

bool validLength(int n) { return n >= 1 && n <= kMaxLength && (n & (n - 1)) == 0; }

bool transform(std::span<double> re, std::span<double> im, int n, Workspace& scratch) {
    if (!accept(re, im, n)) return false;
    execute(supportedRuns().front(), re.data(), im.data(), n, scratch.reserve(n));
    return true;
}

bool transform(std::span<double> re, std::span<double> im, int n) {
    thread_local Workspace scratch;
    return transform(re, im, n, scratch);
}

bool powerSpectrum(std::span<const int32_t> x, int n, std::span<double> power, Workspace& scratch) {
    if (!acceptReal(x, n, power)) return false;
    executePower(supportedRuns().front(), x.data(), power.data(), n, scratch.reserve(n));
    return true;
}

bool powerSpectrum(std::span<const double> x, int n, std::span<double> power, Workspace& scratch) {
    if (!acceptReal(x, n, power)) return false;
    executePower(supportedRuns().front(), x.data(), power.data(), n, scratch.reserve(n));
    return true;
}

bool detail::powerSpectrumVariant(int variant, std::span<const int32_t> x, int n, std::span<double> power,
                                  Workspace& scratch) {
    if (variant < 0 || variant >= variantCount() || !acceptReal(x, n, power)) return false;
    executePower(supportedRuns()[size_t(variant)], x.data(), power.data(), n, scratch.reserve(n));
    return true;
}

int detail::variantCount() { return int(supportedRuns().size()); }

bool detail::transformVariant(int variant, std::span<double> re, std::span<double> im, int n,
                              Workspace& scratch) {
    if (variant < 0 || variant >= variantCount() || !accept(re, im, n)) return false;
    execute(supportedRuns()[size_t(variant)], re.data(), im.data(), n, scratch.reserve(n));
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
