#pragma once
// Blocks for the waterfall tests: a spectrum and band levels of one value.
#include "waterfall/waterfallring.h"

#include <array>

using Power = std::array<double, WaterfallRing::kBins>;
using Bands = std::array<double, WaterfallRing::kBands>;

inline Power flat(double v) {
    Power p;
    p.fill(v);
    return p;
}

inline Bands bandsOf(double v) {
    Bands b;
    b.fill(v);
    return b;
}
