#include "overview/blockspectrum.h"

#include "spectrum/fft.h"

#include <algorithm>
#include <cmath>

BlockSpectrum::BlockSpectrum(double sampleRate, std::vector<Band> bands, int rows)
    : rate_(sampleRate), bands_(std::move(bands)), rows_(std::max(rows, 1)),
      ints_(size_t(fft::kMaxLength)), reals_(size_t(fft::kMaxLength)), power_(size_t(fft::kMaxLength / 2 + 1)) {}

void BlockSpectrum::toFractions(int n) { std::copy_n(ints_.begin(), std::clamp(n, 0, capacity()), reals_.begin()); }

int BlockSpectrum::capacity() { return fft::kMaxLength; }

bool BlockSpectrum::transformable(int64_t n) { return n >= 2 && n <= fft::kMaxLength && fft::validLength(int(n)); }

bool BlockSpectrum::transform(int n, bool fractions) {
    if (!transformable(n)) return false;
    // The power straight from the transform's scratch: the same bits as
    // transforming (samples, 0) and summing im² + re² here.
    if (fractions) return fft::powerSpectrum(std::span<const double>(reals_), n, power_, scratch_);
    return fft::powerSpectrum(std::span<const int32_t>(ints_), n, power_, scratch_);
}

const BlockSpectrum::Plan& BlockSpectrum::planFor(int n) {
    for (const Plan& p : plans_)
        if (p.n == n) return p;
    Plan p;
    p.n = n;
    const int half = n / 2;
    // Bands: the bins whose frequency lies in [from, to).
    for (const Band& b : bands_) {
        int from = half + 1, to = half + 1;
        for (int k = 0; k <= half; ++k) {
            const double f = k * rate_ / n;
            if (f >= b.from && from > half) from = k;
            if (f >= b.to) {
                to = k;
                break;
            }
        }
        p.bandFrom.push_back(from);
        p.bandTo.push_back(std::max(from, to));
    }
    // Rows: row r stands for r / (rows - 1) of half the sample rate and
    // averages the bins within half a row of it; with as many rows as bins,
    // row r is bin r. A row between two bins of a coarser block takes the
    // nearest bin.
    const double binsPerRow = rows_ > 1 ? double(half) / (rows_ - 1) : double(half + 1);
    for (int r = 0; r < rows_; ++r) {
        int from = int(std::ceil((r - 0.5) * binsPerRow));
        int to = int(std::ceil((r + 0.5) * binsPerRow));
        if (rows_ == 1) from = 0, to = half + 1;
        from = std::clamp(from, 0, half + 1);
        to = std::clamp(to, 0, half + 1);
        if (to <= from) {
            from = std::clamp(int(std::lround(r * binsPerRow)), 0, half);
            to = from + 1;
        }
        p.rowFrom.push_back(from);
        p.rowTo.push_back(to);
    }
    plans_.push_back(std::move(p));
    return plans_.back();
}

void BlockSpectrum::bandPowers(int n, double* out) {
    const Plan& p = planFor(n);
    for (size_t b = 0; b < bands_.size(); ++b) {
        double sum = 0;
        for (int k = p.bandFrom[b]; k < p.bandTo[b]; ++k) sum += power_[size_t(k)];
        out[b] = sum;
    }
}

void BlockSpectrum::addRows(int n, double* sums, float* peaks) {
    if (rows_ == n / 2 + 1) {
        for (int k = 0; k < rows_; ++k) {
            sums[k] += power_[size_t(k)];
            peaks[k] = std::max(peaks[k], float(power_[size_t(k)]));
        }
        return;
    }
    const Plan& p = planFor(n);
    for (int r = 0; r < rows_; ++r) {
        const int from = p.rowFrom[size_t(r)], to = p.rowTo[size_t(r)];
        double sum = 0, most = 0;
        for (int k = from; k < to; ++k) {
            sum += power_[size_t(k)];
            most = std::max(most, power_[size_t(k)]);
        }
        sums[r] += sum / (to - from);
        peaks[r] = std::max(peaks[r], float(most));
    }
}
