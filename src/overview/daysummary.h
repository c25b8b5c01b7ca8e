#pragma once
// The summary of one day file, read once in parallel chunks: recordings,
// blocks, coverage of the 24 hours, gaps, odd block sizes, bad lines, the
// band-power series (one row per block) and the spectrogram columns. No
// widgets: the window, the command line and the tests show what it holds.
//
// A block is the run of sample lines ended by a block line. Its spectrum is
// the one the analysis window computes for it: the program's FFT of the
// samples as read, no window, no scaling, power(k) = im(k)² + re(k)², bin k
// at k × rate / N Hz, bins 0 … N/2. Only blocks whose length is a power of
// two (2 … 16384) are transformed; others are counted and listed, not
// transformed (a shorter transform would put other frequencies in the bins).
//
// Times are milliseconds from the midnight that starts the file's day.
// A recording that runs past midnight stays in the file of the day it
// started: its blocks after 24:00 carry times from 86,400,000 on and are
// left out of the coverage and the spectrogram.
#include "overview/bands.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct DaySummaryOptions {
    std::vector<Band> bands = defaultBands();
    // Samples per second; 0 finds it from the first blocks' sizes and ticks.
    double sampleRate = 0;
    // Spectrogram columns over 00:00…24:00 (one per pixel of the picture)
    // and rows over 0…half the sample rate (one per bin of the usual block
    // instead when those are no more than twice as many).
    int columns = 1440;
    int rows = 512;
    int threads = 0;         // 0: one per core
    int64_t chunkBytes = 0;  // 0: automatic (tests make chunks tiny)
    // Called on the calling thread about every 50 ms; false cancels.
    std::function<bool(int64_t bytesDone, int64_t fileSize)> progress;
};

struct DayBlock {
    int64_t endMs = -1;     // its block line's time stamp; -1 when that has none
    int64_t line = 0;       // 1-based line number of its block line
    int32_t samples = 0;    // sample lines since the previous marker line
    int32_t transform = 0;  // 1-based count of block lines in the file
    // The analysis window's index entry of its first sample: the first
    // start line, every block line and every end line before it.
    int32_t entry = 0;
    int32_t recording = 0;  // into DaySummary::recordings
    bool transformed = false;  // its band powers are in the series
    bool inPicture = false;    // it went into the spectrogram
    std::optional<int32_t> tick;  // its block line's tick, when readable
    // Byte positions: the line after the marker line before it (where its
    // samples begin), and the line after its own block line. A stretch of
    // the day is read again from these.
    int64_t firstByte = 0;
    int64_t endByte = 0;
};

struct DayRecording {
    QString startTime;  // as written in its start line ("" without one)
    QString endTime;    // as written in its end line ("" when it has none)
    int64_t line = 0;   // line number of its start line (0 without one)
    int64_t blocks = 0;
    int64_t samples = 0;      // sample lines, those of incomplete blocks included
    int64_t tailSamples = 0;  // in incomplete blocks (cut by an end or start line or the file's end)
    int32_t usualSize = 0;    // the most frequent block length
    int64_t oddBlocks = 0;    // blocks of another length
};

struct DayGap {
    int64_t startMs = 0;  // end of the block before it
    int64_t durationMs = 0;
};

struct DaySpan {
    int64_t fromMs = 0;
    int64_t toMs = 0;
};

// Mean power per (column, row), and the strongest; only columns that
// received a block are kept. A block goes into every column its time span
// touches, on the day of its middle.
struct DaySpectrogram {
    int columns = 0;
    int rows = 0;            // row 0 = 0 Hz, row rows-1 = half the sample rate
    // The stretch of the day the columns divide evenly (the whole day, or a
    // stretch read again for a closer look).
    int64_t fromMs = 0;
    int64_t toMs = 86'400'000;
    std::vector<int32_t> slot;  // per column: its first row in power, -1 when blank
    std::vector<float> power;
    // Same layout: per cell the largest power of any block in the column
    // and any bin in the row (what the picture draws).
    std::vector<float> peak;
    std::vector<int32_t> blocks;  // per kept column: blocks averaged into it
    const float* column(int c) const {
        return c >= 0 && c < columns && slot[size_t(c)] >= 0 ? power.data() + slot[size_t(c)] : nullptr;
    }
    const float* peakColumn(int c) const {
        return c >= 0 && c < columns && slot[size_t(c)] >= 0 ? peak.data() + slot[size_t(c)] : nullptr;
    }
};

// The band cells of the CSV rows (",p1,p2,…", see bandcsv.h) as the
// workers wrote them, for consecutive blocks: where each block's cells end
// in text.
struct BandCells {
    std::string text;
    std::vector<uint32_t> ends;
};

class DaySummary {
public:
    enum class Outcome {
        Completed,
        Missing,     // no such file
        Unreadable,  // cannot be opened or read
        NotDayFile,  // binary, or no sample or marker line at all
        Cancelled,
    };
    static constexpr int64_t kDayMs = 86'400'000;
    static constexpr int64_t kGapMs = 1800;  // longer holes between blocks are gaps
    static constexpr size_t kListed = 10;    // bad line numbers kept

    Outcome outcome = Outcome::Completed;
    QString error;  // Italian, for the user, when not Completed

    QString path;
    QDate date;  // from the file name, else from the first start line; null when neither
    double sampleRate = 0;
    enum class RateSource { Given, Ticks, Default } rateSource = RateSource::Default;
    int32_t blockLength = 0;  // the first blocks' usual length: the spectrogram's bins

    int64_t lines = 0;
    int64_t samples = 0;
    int64_t badLines = 0;
    std::vector<int64_t> firstBadLines;
    int64_t afterMidnight = 0;  // blocks whose middle lies after 24:00
    int64_t untimed = 0;        // blocks whose block line has no usable time

    std::vector<DayRecording> recordings;
    std::vector<DayBlock> blocks;  // file order
    std::vector<DayGap> gaps;      // longer than kGapMs
    // Jumps as CheckDati counts them (TickGaps: ticks of consecutive block
    // lines more than 1800 ms apart), for the report to name both.
    int64_t tickJumps = 0;
    std::vector<DaySpan> covered;  // sorted, disjoint, within the day
    double coveragePercent = 0;

    std::vector<Band> bands;
    std::vector<double> bandPower;  // blocks × bands; NaN for blocks not transformed
    double power(size_t block, size_t band) const { return bandPower[block * bands.size() + band]; }

    DaySpectrogram spectrogram;
    // The band cells of every block in file order, piece after piece, when
    // the summary's workers wrote them; empty otherwise (the CSV is then
    // written from bandPower). Whoever changes blocks or bandPower clears it.
    std::vector<BandCells> bandCells;

    // Seconds one block of n samples lasts.
    double seconds(int64_t n) const { return sampleRate > 0 ? double(n) / sampleRate : 0.0; }
    int64_t startMs(const DayBlock& b) const;
    // Blocks whose length differs from their recording's usual one.
    int64_t oddBlocks() const;
    // The block recorded at `ms` (inside it), else the block nearest to it
    // whose middle lies in [fromMs, toMs); -1 when none.
    int64_t blockAt(int64_t ms, int64_t fromMs, int64_t toMs) const;
};

static_assert(DaySpectrogram{}.toMs == DaySummary::kDayMs, "a picture spans the day unless told otherwise");

DaySummary summarizeDay(const QString& path, const DaySummaryOptions& options = {});
