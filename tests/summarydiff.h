#pragma once
// The first difference between two day summaries, "" when they are the
// same: every count, block, recording, band power and spectrogram cell bit
// for bit, and the band CSV byte for byte. Tests and the overview's fuzz
// target compare one chunk with many through it.
#include "overview/bandcsv.h"
#include "overview/daysummary.h"

#include <cstring>
#include <string>
#include <vector>

namespace summarydiff {

// Bit for bit: a NaN band power equals itself.
template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

inline std::string difference(const DaySummary& a, const DaySummary& b) {
    if (a.outcome != b.outcome) return "outcome";
    if (a.lines != b.lines || a.samples != b.samples) return "line or sample count";
    if (a.badLines != b.badLines || a.firstBadLines != b.firstBadLines) return "bad lines";
    if (a.afterMidnight != b.afterMidnight || a.untimed != b.untimed) return "blocks after midnight or untimed";
    if (a.blocks.size() != b.blocks.size()) return "block count";
    for (size_t i = 0; i < a.blocks.size(); ++i) {
        const DayBlock &x = a.blocks[i], &y = b.blocks[i];
        if (x.endMs != y.endMs || x.line != y.line || x.samples != y.samples || x.transform != y.transform ||
            x.entry != y.entry || x.recording != y.recording || x.transformed != y.transformed ||
            x.inPicture != y.inPicture)
            return "block " + std::to_string(i);
    }
    if (a.recordings.size() != b.recordings.size()) return "recording count";
    for (size_t i = 0; i < a.recordings.size(); ++i) {
        const DayRecording &x = a.recordings[i], &y = b.recordings[i];
        if (x.startTime != y.startTime || x.endTime != y.endTime || x.line != y.line || x.blocks != y.blocks ||
            x.samples != y.samples || x.tailSamples != y.tailSamples || x.usualSize != y.usualSize ||
            x.oddBlocks != y.oddBlocks)
            return "recording " + std::to_string(i);
    }
    if (!sameBits(a.bandPower, b.bandPower)) return "band powers";
    const DaySpectrogram &p = a.spectrogram, &q = b.spectrogram;
    if (p.slot != q.slot) return "spectrogram slots";
    if (p.blocks != q.blocks) return "spectrogram block counts";
    if (!sameBits(p.power, q.power)) return "spectrogram power";
    if (a.gaps.size() != b.gaps.size() || a.covered.size() != b.covered.size() ||
        a.coveragePercent != b.coveragePercent)
        return "coverage";
    if (bandCsv(a) != bandCsv(b)) return "band CSV";
    return {};
}

}  // namespace summarydiff
