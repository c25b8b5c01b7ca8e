// The transform against FFTW (estimate plan) on the same data, from the
// analysis window's shorter lengths through the live one to its largest,
// with the ratio in one run.
#include "spectrum/fft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<double> samples(int n) {
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> u(-300.0, 300.0);
    std::vector<double> v(static_cast<size_t>(n));
    for (double& x : v) x = u(gen);
    return v;
}

// Median of `rounds` timings of `reps` transforms, in nanoseconds per transform.
template <typename F>
double medianNs(F&& once, int reps, int rounds = 31) {
    std::vector<double> t;
    for (int r = 0; r < rounds; ++r) {
        const auto a = std::chrono::steady_clock::now();
        for (int i = 0; i < reps; ++i) once();
        const auto b = std::chrono::steady_clock::now();
        t.push_back(std::chrono::duration<double, std::nano>(b - a).count() / reps);
    }
    std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
    return t[t.size() / 2];
}

struct Fixture {
    int n;
    std::vector<double> input, re, im;
    fftw_complex* in;
    fftw_complex* out;
    fftw_plan plan;
    explicit Fixture(int len) : n(len), input(samples(len)), re(size_t(len)), im(size_t(len)) {
        in = fftw_alloc_complex(size_t(n));
        out = fftw_alloc_complex(size_t(n));
        plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    }
    ~Fixture() {
        fftw_destroy_plan(plan);
        fftw_free(in);
        fftw_free(out);
    }
    // Both sides reload the same input, as the live cycle does every block.
    void ours() {
        for (int i = 0; i < n; ++i) { re[size_t(i)] = input[size_t(i)]; im[size_t(i)] = 0.0; }
        fft::transform(re, im, n);
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(im.data());
    }
    void oursWith(int variant, fft::Workspace& scratch) {
        for (int i = 0; i < n; ++i) { re[size_t(i)] = input[size_t(i)]; im[size_t(i)] = 0.0; }
        fft::detail::transformVariant(variant, re, im, n, scratch);
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(im.data());
    }
    void theirs() {
        for (int i = 0; i < n; ++i) { in[i][0] = input[size_t(i)]; in[i][1] = 0.0; }
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
    }
};

void BM_Fft(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    for (auto _ : state) f.ours();
}

void BM_Fftw(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    for (auto _ : state) f.theirs();
}

// Interleaved medians of ours and FFTW in the same run; the counter is
// ours / FFTW.
template <typename Ours>
void ratioToFftw(benchmark::State& state, Fixture& f, Ours&& ours) {
    const int reps = f.n <= 1024 ? 200 : 10;
    double ratio = 0;
    for (auto _ : state) {
        const double a = medianNs(ours, reps);
        const double b = medianNs([&] { f.theirs(); }, reps);
        ratio = a / b;
        state.counters["ours_ns"] = a;
        state.counters["fftw_ns"] = b;
    }
    state.counters["ratio"] = ratio;
}

void BM_FftOverFftw(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    ratioToFftw(state, f, [&] { f.ours(); });
}

// The same for each instruction-set variant this processor runs (0 is the
// one transform uses), for processors without the widest one.
void BM_FftVariantOverFftw(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    const int variant = int(state.range(1));
    if (variant >= fft::detail::variantCount()) {
        state.SkipWithError("variant not supported here");
        return;
    }
    fft::Workspace scratch;
    ratioToFftw(state, f, [&] { f.oursWith(variant, scratch); });
}

void BM_FftPlain(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < f.n; ++i) { f.re[size_t(i)] = f.input[size_t(i)]; f.im[size_t(i)] = 0.0; }
        fft::transformPlain(f.re, f.im, f.n);
        benchmark::DoNotOptimize(f.re.data());
    }
}

}  // namespace

BENCHMARK(BM_Fft)->Arg(512)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(BM_FftPlain)->Arg(1024)->Arg(16384);
BENCHMARK(BM_Fftw)->Arg(512)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(BM_FftOverFftw)->Arg(512)->Arg(1024)->Arg(4096)->Arg(16384)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftVariantOverFftw)
    ->ArgsProduct({{1024, 16384}, {0, 1, 2}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
