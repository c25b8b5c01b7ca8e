#pragma once
// The live waterfall's history, kept by the main window whether the
// waterfall window is open or not. For each span the window can show there
// is a ring of 480 rows; a row stands for a fixed stretch of clock time (the
// span divided by 480) and holds the mean power of the blocks that fell in
// it, per spectrum bin 0..256 and per 10 Hz band of the meter. Stretches
// without a block between two blocks at most 2 s apart repeat the row
// before them; after a longer pause (link lost, playback paused) they are a
// gap. Memory is fixed by the row count, whatever the run time. No widgets.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// One choice of the span box.
struct WaterfallSpan {
    const char* caption;  // "10 min"
    int minutes;          // the value kept in the settings
    int64_t rowMs;        // the stretch of time one row stands for
    int64_t labelMs;      // a time label at every multiple of this
};

class WaterfallRing {
public:
    static constexpr int kRows = 480;
    static constexpr int kBins = 257;  // bins 0..256: those the main spectrum shows
    static constexpr int kBands = 10;  // the 0-100 Hz meter's bands
    enum class Kind : uint8_t { Empty, Data, Gap };
    using Power = std::span<const double, kBins>;
    using Bands = std::span<const double, kBands>;

    explicit WaterfallRing(int64_t rowMs, int rows = kRows);

    // A block at time t (ms since the epoch). afterGap: the block before it
    // came more than 2 s earlier. A time before the newest row (the clock
    // was set back) counts for the newest row.
    void add(int64_t t, Power power, Bands bands, bool afterGap);
    // The rows after the newest one up to the one holding t become a gap:
    // while no blocks arrive the waterfall goes on scrolling.
    void gapUntil(int64_t t);

    int rows() const { return rows_; }
    int64_t rowMs() const { return rowMs_; }
    // The row holding time t: t / rowMs rounded down. Rows are numbered by
    // this slice of time, so row s starts at s * rowMs.
    int64_t sliceOf(int64_t t) const;
    bool empty() const { return !head_; }
    // The newest row; 0 while empty.
    int64_t head() const { return head_.value_or(0); }

    // What row `slice` holds; Empty outside the last `rows` rows.
    Kind kind(int64_t slice) const;
    // Mean power per bin and per band; nullptr unless the row holds data.
    const float* power(int64_t slice) const;
    const float* bands(int64_t slice) const;
    // Blocks averaged in the row (0 where it repeats the row before).
    int blocks(int64_t slice) const;
    // The row's largest power, and the 10th percentile of its powers above
    // 0 (0 when there are none); 0 unless the row holds data.
    float peak(int64_t slice) const;
    float floor(int64_t slice) const;

private:
    size_t index(int64_t slice) const;
    bool holds(int64_t slice) const;
    // Rows after the head up to `to` - 1 repeat the head (hold) or are gaps;
    // `to` becomes the head.
    void moveHead(int64_t to, bool hold);
    void startRow();
    void writeMeans();

    int rows_;
    int64_t rowMs_;
    std::optional<int64_t> head_;
    std::vector<float> power_;  // rows x kBins
    std::vector<float> bands_;  // rows x kBands
    std::vector<Kind> kind_;
    std::vector<int32_t> blocks_;
    std::vector<float> peak_;
    std::vector<float> floor_;
    // The sums behind the newest row's means.
    std::array<double, kBins> sum_{};
    std::array<double, kBands> bandSum_{};
    int32_t count_ = 0;
};

// The rings of every span, and the gap rule (more than 2 s between blocks).
class WaterfallHistory {
public:
    static constexpr int64_t kGapMs = 2000;
    // 480 rows: 1.25 s, 7.5 s, 45 s and 3 min each.
    static constexpr std::array<WaterfallSpan, 4> kSpans{{
        {"10 min", 10, 1250, 60'000},
        {"1 h", 60, 7500, 600'000},
        {"6 h", 360, 45'000, 3'600'000},
        {"24 h", 1440, 180'000, 10'800'000},
    }};

    WaterfallHistory();

    // A block's filtered power spectrum and band levels at time t (ms since the epoch).
    void add(int64_t t, WaterfallRing::Power power, WaterfallRing::Bands bands);
    // No block has come yet: once the last one is more than 2 s old, every
    // ring shows a gap up to t. Nothing before the first block.
    void idle(int64_t t);

    // Span i (clamped to the table).
    const WaterfallRing& ring(int span) const;
    // The span of the table with that many minutes; nullopt for others.
    static std::optional<int> spanOfMinutes(int minutes);

private:
    std::vector<WaterfallRing> rings_;
    std::optional<int64_t> last_;
};
