/*
 * Keeps a fixed number of rows, each one time slice of rowMs_ milliseconds, in parallel arrays
 * indexed by slice modulo the row count. add folds each block into running sums for the head slice
 * and rewrites that row's means, peak and floor after every block. Moving to a later slice walks
 * over the slices skipped in between, either repeating the last data row or marking them as gaps.
 * Readers ask by absolute slice number; anything outside the last rows_ slices up to the head
 * reads as Empty, nullptr or 0. WaterfallHistory feeds each block to one ring per span and decides
 * from kGapMs when a pause counts as a gap.
 */
#include "waterfall/waterfallring.h"

#include <algorithm>

// Rows and row length are at least 1, so index and sliceOf never divide by zero.
WaterfallRing::WaterfallRing(int64_t rowMs, int rows)
    : rows_(std::max(rows, 1)),
      rowMs_(std::max<int64_t>(rowMs, 1)),
      power_(size_t(rows_) * kBins),
      bands_(size_t(rows_) * kBands),
      kind_(size_t(rows_), Kind::Empty),
      blocks_(size_t(rows_)),
      peak_(size_t(rows_)),
      floor_(size_t(rows_)) {}

// Floor division: with rowMs 1000, t = -1 is slice -1, not 0.
int64_t WaterfallRing::sliceOf(int64_t t) const {
    const int64_t q = t / rowMs_;
    return (t % rowMs_ != 0 && t < 0) ? q - 1 : q;
}

size_t WaterfallRing::index(int64_t slice) const {
    const int64_t r = slice % rows_;
    return size_t(r < 0 ? r + rows_ : r);
}

// False until the first block; after that true only for head-rows+1 to head.
bool WaterfallRing::holds(int64_t slice) const { return head_ && slice <= *head_ && slice > *head_ - rows_; }

WaterfallRing::Kind WaterfallRing::kind(int64_t slice) const {
    return holds(slice) ? kind_[index(slice)] : Kind::Empty;
}

const float* WaterfallRing::power(int64_t slice) const {
    return kind(slice) == Kind::Data ? &power_[index(slice) * kBins] : nullptr;
}

const float* WaterfallRing::bands(int64_t slice) const {
    return kind(slice) == Kind::Data ? &bands_[index(slice) * kBands] : nullptr;
}

int WaterfallRing::blocks(int64_t slice) const { return kind(slice) == Kind::Data ? blocks_[index(slice)] : 0; }
float WaterfallRing::peak(int64_t slice) const { return kind(slice) == Kind::Data ? peak_[index(slice)] : 0.0f; }
float WaterfallRing::floor(int64_t slice) const { return kind(slice) == Kind::Data ? floor_[index(slice)] : 0.0f; }

void WaterfallRing::moveHead(int64_t to, bool hold) {
    // Requires a head. With 480 rows, head 10 and to = 1000, the loop starts at 521, because
    // earlier slices would fall out of the window at once.
    const size_t from = index(*head_);
    // Rows that would scroll out again at once are not visited.
    for (int64_t s = std::max(*head_ + 1, to - rows_ + 1); s < to; ++s) {
        const size_t i = index(s);
        // The skipped slice can share its slot with the source row; then only its kind is set.
        if (hold && i != from) {
            std::copy_n(&power_[from * kBins], kBins, &power_[i * kBins]);
            std::copy_n(&bands_[from * kBands], kBands, &bands_[i * kBands]);
            peak_[i] = peak_[from];
            floor_[i] = floor_[from];
        }
        kind_[i] = hold ? Kind::Data : Kind::Gap;
        // Filled rows count as holding no blocks of their own.
        blocks_[i] = 0;
    }
    head_ = to;
}

void WaterfallRing::startRow() {
    sum_.fill(0.0);
    bandSum_.fill(0.0);
    count_ = 0;
    kind_[index(*head_)] = Kind::Data;
}

void WaterfallRing::add(int64_t t, Power power, Bands bands, bool afterGap) {
    const int64_t s = sliceOf(t);
    if (!head_) {
        head_ = s;
        startRow();
    } else if (s > *head_) {
        // The skipped slices repeat the head row only when it held data and no long pause came
        // before this block; otherwise they become gaps.
        moveHead(s, !afterGap && kind_[index(*head_)] == Kind::Data);
        startRow();
    } else if (kind_[index(*head_)] != Kind::Data) {
        // A block at or before the head slice joins the head row.
        startRow();  // the blocks resume in a row the gap had reached
    }
    for (int b = 0; b < kBins; ++b) sum_[size_t(b)] += power[size_t(b)];
    for (int j = 0; j < kBands; ++j) bandSum_[size_t(j)] += bands[size_t(j)];
    ++count_;
    writeMeans();
}

void WaterfallRing::writeMeans() {
    const size_t h = index(*head_);
    float* row = &power_[h * kBins];
    std::array<float, kBins> above;
    size_t n = 0;
    float peak = 0.0f;
    for (size_t b = 0; b < size_t(kBins); ++b) {
        row[b] = float(sum_[b] / count_);
        peak = std::max(peak, row[b]);
        if (row[b] > 0) above[n++] = row[b];
    }
    for (size_t j = 0; j < size_t(kBands); ++j) bands_[h * kBands + j] = float(bandSum_[j] / count_);
    peak_[h] = peak;
    float tenth = 0.0f;
    if (n > 0) {
        // The floor is the value at position n/10 among the positive means, counted from the
        // smallest: with 200 positive bins, the 21st smallest. With no positive bin it stays 0.
        const auto at = above.begin() + std::ptrdiff_t(n / 10);
        std::nth_element(above.begin(), at, above.begin() + std::ptrdiff_t(n));
        tenth = *at;
    }
    floor_[h] = tenth;
    blocks_[h] = count_;
}

void WaterfallRing::gapUntil(int64_t t) {
    if (!head_) return;
    const int64_t s = sliceOf(t);
    if (s <= *head_) return;
    moveHead(s, false);
    // The target slice itself becomes a gap too; a later block in it starts the row fresh through
    // add.
    kind_[index(s)] = Kind::Gap;
    blocks_[index(s)] = 0;
}

WaterfallHistory::WaterfallHistory() {
    for (const WaterfallSpan& s : kSpans) rings_.emplace_back(s.rowMs);
}

void WaterfallHistory::add(int64_t t, WaterfallRing::Power power, WaterfallRing::Bands bands) {
    // A pause longer than kGapMs since the previous block makes every ring mark the skipped slices
    // as gaps.
    const bool afterGap = last_ && t - *last_ > kGapMs;
    for (WaterfallRing& r : rings_) r.add(t, power, bands, afterGap);
    last_ = t;
}

void WaterfallHistory::idle(int64_t t) {
    // last_ is left as it is, so each later idle call carries the gap on to its own time.
    if (!last_ || t - *last_ <= kGapMs) return;
    for (WaterfallRing& r : rings_) r.gapUntil(t);
}

const WaterfallRing& WaterfallHistory::ring(int span) const {
    // Out-of-range spans are clamped to the first or last ring.
    return rings_[size_t(std::clamp(span, 0, int(rings_.size()) - 1))];
}

std::optional<int> WaterfallHistory::spanOfMinutes(int minutes) {
    for (size_t i = 0; i < kSpans.size(); ++i)
        if (kSpans[i].minutes == minutes) return int(i);
    return std::nullopt;
}
