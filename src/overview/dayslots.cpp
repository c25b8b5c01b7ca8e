/*
 * Cuts a day summary into equal slots of the 24 hours and averages band powers per slot and over
 * the whole day. slotOfBlock places a block by its middle. slotMeans adds the powers of every
 * block flagged inPicture to its slot and to day totals, then divides by the block counts, leaving
 * NaN where there are none. Finally it spreads each covered stretch over the slots it overlaps, as
 * fractions of a slot's length.
 */
#include "overview/dayslots.h"

#include <algorithm>
#include <cmath>
#include <limits>

int slotOfBlock(const DaySummary& s, const DayBlock& b, int slotCount) {
    // The middle as the spectrogram places it.
    const double mid = double(b.endMs) - 500.0 * b.samples / s.sampleRate;
    // With 144 slots, 599500 × 144 / 86400000 ≈ 0.999, which truncates to slot 0; the clamp keeps
    // middles before 0 or past 24:00 inside the first or last slot.
    return std::clamp(int(mid * slotCount / double(DaySummary::kDayMs)), 0, slotCount - 1);
}

DaySlots slotMeans(const DaySummary& s, int slotCount) {
    DaySlots d;
    // A count below 1 becomes 1, so the slot length divided out below is never a division by zero.
    d.slotCount = std::max(slotCount, 1);
    d.bands = s.bands.size();
    const size_t n = size_t(d.slotCount);
    d.blocks.assign(n, 0);
    d.coverage.assign(n, 0.0);
    std::vector<double> sums(n * d.bands, 0.0), daySums(d.bands, 0.0);
    for (size_t i = 0; i < s.blocks.size(); ++i) {
        const DayBlock& b = s.blocks[i];
        if (!b.inPicture) continue;
        const size_t slot = size_t(slotOfBlock(s, b, d.slotCount));
        ++d.blocks[slot];
        ++d.dayBlocks;
        for (size_t k = 0; k < d.bands; ++k) {
            sums[slot * d.bands + k] += s.power(i, k);
            daySums[k] += s.power(i, k);
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    d.bandMean.assign(n * d.bands, nan);
    for (size_t slot = 0; slot < n; ++slot)
        for (size_t k = 0; k < d.bands && d.blocks[slot] > 0; ++k)
            d.bandMean[slot * d.bands + k] = sums[slot * d.bands + k] / d.blocks[slot];
    d.dayBandMean.assign(d.bands, nan);
    for (size_t k = 0; k < d.bands && d.dayBlocks > 0; ++k) d.dayBandMean[k] = daySums[k] / double(d.dayBlocks);

    // Covered time per slot, from the day's covered stretches.
    const int64_t slotMs = DaySummary::kDayMs / d.slotCount;
    for (const DaySpan& c : s.covered) {
        // Starts at the slot holding fromMs and stops at the last slot, or at the first slot that
        // begins at or after toMs; with 144 slots, slotMs is exactly 600000.
        for (int64_t slot = c.fromMs / slotMs; slot < d.slotCount && slot * slotMs < c.toMs; ++slot) {
            const int64_t from = std::max(c.fromMs, slot * slotMs);
            const int64_t to = std::min(c.toMs, (slot + 1) * slotMs);
            if (to > from) d.coverage[size_t(slot)] += double(to - from) / double(slotMs);
        }
    }
    // Caps each share at 1 in case the added spans exceed a slot's length.
    for (double& c : d.coverage) c = std::min(c, 1.0);
    return d;
}
