/*
 * Builds the archive's record of one day from an overview day summary: counts are copied, each
 * slot's mean band powers become dB levels, and each slot's spectrogram column is resampled onto
 * the 1 Hz grid by toGrid. toDb clamps every level at kFloorDb, so zero or negative power gives
 * the floor and never minus infinity. dayLevel turns dB back into power to average the slots,
 * weighting each by its block count. The spectrum is filled only when the summary has exactly one
 * spectrogram column per slot, as summaryOptions asks.
 */
#include "archive/dayrecord.h"

#include "overview/daymerge.h"
#include "overview/dayslots.h"

#include <QFileInfo>
#include <cmath>
#include <limits>

namespace archive {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One slot's spectrum (mean power per row over 0 … half the rate) on the
// 1 Hz grid: rows closer together than 1 Hz are averaged within half a
// hertz of each grid line, rows farther apart are interpolated.
void toGrid(const float* rows, int count, double rate, float* out) {
    // Hertz per row, since the rows span 0 … rate/2 in count-1 steps. For example, rate 200 with
    // 201 rows gives 0.5 Hz per row. With a single row the spacing is the whole rate, so only bin
    // 0 falls on a row.
    const double spacing = count > 1 ? rate / 2 / (count - 1) : rate;
    for (int f = 0; f < kBins; ++f) {
        double power = kNaN;
        const double at = f / spacing;  // in rows
        // Bins above the last row's frequency stay NaN. At rate 100 every bin above 50 Hz is NaN.
        if (count > 0 && at <= count - 1 + 1e-9) {
            if (spacing <= 1.0) {
                // The window takes the rows within [f-0.5, f+0.5) Hz, and the epsilon keeps a row
                // lying exactly on the upper edge out. At 0.5 Hz spacing, f=3 gives from=5 and
                // to=6, which are the rows at 2.5 and 3.0 Hz.
                const int from = std::max(0, int(std::ceil((f - 0.5) / spacing - 1e-9)));
                const int to = std::min(count - 1, int(std::floor((f + 0.5) / spacing - 1e-9)));
                double sum = 0;
                for (int r = from; r <= to; ++r) sum += rows[r];
                // If no row falls inside the window, the nearest row is used instead.
                power = to >= from ? sum / (to - from + 1) : rows[std::clamp(int(std::lround(at)), 0, count - 1)];
            } else {
                // Rows farther apart than 1 Hz are interpolated linearly. At 2 Hz spacing, f=3
                // gives at=1.5, r=1 and t=0.5, the mean of rows 1 and 2. The last row is used as
                // it stands.
                const int r = std::min(int(at), count - 1);
                const double t = at - r;
                power = r + 1 < count ? rows[r] * (1 - t) + rows[r + 1] * t : rows[r];
            }
        }
        // Averaging and interpolation are done on power. Only the result is turned into dB.
        out[f] = float(std::isnan(power) ? kNaN : toDb(power));
    }
}

}  // namespace

DaySummaryOptions summaryOptions(int threads) {
    DaySummaryOptions o;
    o.columns = kSlots;
    o.rows = 1 << 14;  // more than any block's bins: one row per bin
    o.threads = threads;
    return o;
}

double toDb(double power) { return power > 0 ? std::max(10.0 * std::log10(power), kFloorDb) : kFloorDb; }

double DayRecord::dayLevel(int band) const {
    double sum = 0;
    int64_t n = 0;
    for (int s = 0; s < kSlots && hasSlots() && levels.size() == size_t(kSlots) * kBands; ++s) {
        if (slotBlocks[size_t(s)] <= 0 || std::isnan(level(s, band))) continue;
        // The slots are averaged in power, not in dB. For example, a slot at -10 dB with 1 block
        // and one at -20 dB with 3 blocks give (0.1+0.03)/4 = 0.0325, which is about -14.9 dB.
        sum += std::pow(10.0, level(s, band) / 10.0) * slotBlocks[size_t(s)];
        n += slotBlocks[size_t(s)];
    }
    return n > 0 ? toDb(sum / double(n)) : kNaN;
}

DayRecord recordOf(const DaySummary& s, const QString& station, const FileFacts& file) {
    DayRecord r;
    r.station = station;
    r.date = s.date;
    r.path = QFileInfo(s.path).absoluteFilePath();
    r.file = file;
    r.recordings = int(s.recordings.size());
    r.blocks = int64_t(s.blocks.size());
    r.coveragePercent = s.coveragePercent;
    r.gaps = int(s.gaps.size());
    r.sampleRate = s.sampleRate;

    const DaySlots cut = slotMeans(s, kSlots);
    r.slotBlocks = cut.blocks;
    r.slotCoverage = cut.coverage;
    r.levels.assign(size_t(kSlots) * kBands, kNaN);
    // Bands beyond those the summary carries stay NaN, and so does every band of a slot without
    // blocks.
    for (int slot = 0; slot < kSlots; ++slot)
        for (int b = 0; b < kBands && size_t(b) < cut.bands; ++b)
            if (cut.blocks[size_t(slot)] > 0) r.levels[size_t(slot) * kBands + size_t(b)] = toDb(cut.mean(slot, size_t(b)));

    r.spectrum.assign(size_t(kSlots) * kBins, float(kNaN));
    const DaySpectrogram& sg = s.spectrogram;
    // The loop condition leaves the whole spectrum NaN unless there is exactly one column per
    // slot. A slot whose column is null also stays NaN.
    for (int slot = 0; slot < kSlots && sg.columns == kSlots; ++slot)
        if (const float* column = sg.column(slot))
            toGrid(column, sg.rows, s.sampleRate, r.spectrum.data() + size_t(slot) * kBins);
    return r;
}

QDate dateOfDayFile(const QString& fileName) {
    // The overview's own rule; no start line to fall back on here.
    const QDate d = dayFileDate(fileName, QString());
    return d;
}

}  // namespace archive
