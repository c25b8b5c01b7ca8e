// Test-signal generators. Time runs from sample 1 (t = i / rate); sample 0
// and the samples above the block keep their values, except where the
// square wave runs past the block.
#include "signal/samplebuffer.h"

#include "base/platform.h"

#include <cmath>
#include <cstdint>
#include <numbers>

void FunctionGenerator::GenSine(float Frequency) {
    // A rate of 0 would make every sample NaN.
    if (FrequenzaCampionamento == 0) return;
    const double w = 2.0 * std::numbers::pi * double(Frequency) / double(FrequenzaCampionamento);
    for (int i = 1; i <= nsamples_; ++i) ValoriCampioni[size_t(i)] += Ampiezza * std::sin(w * i);
}

void FunctionGenerator::GenCos(int32_t Frequency) {
    if (FrequenzaCampionamento == 0) return;
    const double w = 2.0 * std::numbers::pi * double(Frequency) / double(FrequenzaCampionamento);
    for (int i = 1; i <= nsamples_; ++i) ValoriCampioni[size_t(i)] += Ampiezza * std::cos(w * i);
}

void FunctionGenerator::GenRumore(int16_t stepp) {
    // A step of 0 would never leave the loop; a negative one would walk off the array.
    if (stepp <= 0) return;
    for (int i = 1; i <= nsamples_; i += stepp)
        ValoriCampioni[size_t(i)] += Ampiezza * platform().uniform() - Ampiezza / 2.0;
}

void FunctionGenerator::GenImpulse(int16_t position) {
    if (position < 0 || position > kMaxBlock) return;
    ValoriCampioni[size_t(position)] += Ampiezza;
}

void FunctionGenerator::GenSquare(int32_t Frequency) {
    if (Frequency <= 0 || nsamples_ <= 0) return;
    const double n = nsamples_;
    const double h = n / (2.0 * double(Frequency));  // samples per half period
    const double lastHalf = n / h;                    // j runs while j <= n / h
    auto write = [this](int64_t k, int64_t j) {
        if (k >= 0 && k <= kMaxBlock) ValoriCampioni[size_t(k)] = (j % 2 == 0) ? Ampiezza : -Ampiezza;
    };
    auto at = [h](double j, double m) { return int64_t(std::nearbyint(j * h + m)); };  // halves to even

    if (h >= 1.0) {
        // At most a few thousand half periods of at least one sample each.
        for (int64_t j = 0; double(j) <= lastHalf; ++j)
            for (int64_t m = 0; double(m) <= h; ++m) write(at(double(j), double(m)), j);
        return;
    }
    // Less than one sample per half period: each half period writes only
    // k = round(j * h), and up to 2^32 half periods would take seconds. The
    // position never decreases with j, so the half period that writes k
    // last is the greatest j with round(j * h) <= k, found by bisection.
    const int64_t jEnd = int64_t(std::floor(lastHalf));
    for (int64_t k = 0; k <= kMaxBlock; ++k) {
        int64_t lo = 0, hi = jEnd;  // at(lo) == 0 <= k
        if (at(double(hi), 0) <= k) {
            lo = hi;
        } else {
            while (hi - lo > 1) {
                const int64_t mid = lo + (hi - lo) / 2;
                (at(double(mid), 0) <= k ? lo : hi) = mid;
            }
        }
        if (at(double(lo), 0) == k) write(k, lo);
        if (lo == jEnd) break;  // no half period reaches further
    }
}
