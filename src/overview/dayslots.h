#pragma once
// The day summary cut into equal slots of the 24 hours (144 slots: ten
// minutes each), for the archive of days: per slot the blocks whose middle
// lies in it, the share of its time that blocks cover, and the mean power of
// each band over those blocks; and the same means over the whole day. The
// blocks are those of the spectrogram (transformed, timed, middle within
// the day) and go to the slot of their middle exactly as they go to its
// column, so a summary made with as many columns as slots holds each
// slot's mean spectrum in its columns.
#include "overview/daysummary.h"

#include <vector>

struct DaySlots {
    int slotCount = 0;
    size_t bands = 0;
    std::vector<int32_t> blocks;    // per slot
    std::vector<double> coverage;   // per slot, 0 … 1
    std::vector<double> bandMean;   // slotCount × bands: mean power, NaN without blocks
    int64_t dayBlocks = 0;
    std::vector<double> dayBandMean;  // per band, NaN without blocks

    double mean(int slot, size_t band) const { return bandMean[size_t(slot) * bands + band]; }
};

// The slot of a block of the spectrogram (0 … count-1).
int slotOfBlock(const DaySummary& s, const DayBlock& b, int slotCount);

DaySlots slotMeans(const DaySummary& s, int slotCount);
