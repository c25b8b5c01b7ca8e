#include "signal/samplebuffer.h"

#include <cmath>

// Tapering windows over the stored block, in place. The period is fixed at
// 512 samples whatever the block length, and the 2-pi and 4-pi factors are
// the short decimal constants the program has always used.
namespace {
constexpr double kTwoPi = 6.2831853;
constexpr double kFourPi = 12.5663706;
constexpr double kPeriod = 512.0;
}  // namespace

void FunctionGenerator::ApplyHamming() {
    for (int i = 1; i <= nsamples_; ++i)
        ValoriCampioni[size_t(i)] *= 0.54 - 0.46 * std::cos(kTwoPi * i / kPeriod);
}

void FunctionGenerator::ApplyHanning() {
    for (int i = 1; i <= nsamples_; ++i)
        ValoriCampioni[size_t(i)] *= 0.5 - 0.5 * std::cos(kTwoPi * i / kPeriod);
}

void FunctionGenerator::ApplyBlackman() {
    for (int i = 1; i <= nsamples_; ++i)
        ValoriCampioni[size_t(i)] *=
            0.42 - 0.5 * std::cos(kTwoPi * i / kPeriod) + 0.08 * std::cos(kFourPi * i / kPeriod);
}
