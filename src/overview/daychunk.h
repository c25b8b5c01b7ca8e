#pragma once
// One chunk of a day file for the summary's parallel pass: the whole lines
// from `from` to `to`, where `from` is the file's start or the line after a
// block, start or end line, so that no block crosses into the chunk. Every
// count and line number here is local to the chunk; the summary merges the
// chunks in file order.
#include "overview/daysummary.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct ChunkJob {
    QString path;
    int64_t from = 0;
    int64_t to = 0;
    double sampleRate = 1024;
    std::vector<Band> bands;
    int columns = 0;
    int rows = 0;
    // The stretch of the day the picture's columns divide: blocks outside
    // it stay out of the picture.
    int64_t fromMs = 0;
    int64_t toMs = DaySummary::kDayMs;
    std::atomic<bool>* cancel = nullptr;
    std::atomic<int64_t>* bytesDone = nullptr;
};

struct ChunkBlock {
    int64_t timeMs = -1;  // time of day of its block line, -1 when unusable
    int64_t line = 0;
    int32_t samples = 0;
    int32_t day = 0;      // midnights passed since the chunk's first timed block
    std::optional<int32_t> tick;
    int64_t firstByte = 0;  // file positions, as DayBlock's
    int64_t endByte = 0;
    bool transformed = false;
    // Day of its middle, counted like `day`, when it went into a picture
    // (-1 or 0); kNoPicture otherwise.
    static constexpr int8_t kNoPicture = 2;
    int8_t pictureDay = kNoPicture;
};

// Spectrogram sums of the blocks whose middle falls on one day: only the
// columns touched are kept.
struct ChunkPicture {
    std::vector<int32_t> slot;  // per column: first row in sums, -1 when none
    std::vector<double> sums;
    std::vector<float> peaks;
    std::vector<int32_t> counts;  // per kept column
};

// Adds chunk pictures of one day column by column; finish() gives the
// means and the peaks.
class PictureMerge {
public:
    PictureMerge(int columns, int rows, int64_t fromMs, int64_t toMs);
    void add(const ChunkPicture& p);
    DaySpectrogram finish();

private:
    DaySpectrogram picture_;
    std::vector<double> sums_;
};

struct ChunkEvent {
    bool start = false;   // start line, else end line
    QString time;         // as written after its "-", "" without one
    QString text;         // the whole line (for the date of the first)
    int64_t line = 0;
    int64_t cutSamples = 0;  // samples of the incomplete block it ended
    int32_t blocksBefore = 0;
};

struct ChunkResult {
    bool failed = false;
    bool cancelled = false;
    QString error;
    int64_t lines = 0;
    int64_t samples = 0;
    int64_t badLines = 0;
    std::vector<int64_t> firstBadLines;
    bool dataBeforeStart = false;  // samples, block or end lines before its first start line
    int64_t trailingSamples = 0;   // after its last marker line
    std::vector<ChunkBlock> blocks;
    std::vector<double> bandPower;  // blocks × bands
    BandCells cells;                // the same as CSV cells
    std::vector<ChunkEvent> events;
    // For the day before the chunk's first timed block and its own: the
    // merge keeps the one that is the file's day.
    ChunkPicture pictures[2];
};

ChunkResult readChunk(const ChunkJob& job);

// Reads the jobs on up to `threads` threads (each job gets the shared
// cancel flag and byte count); progress is called on the calling thread
// about every 50 ms with the bytes done and `totalBytes`, and false
// cancels. The results in job order; empty when cancelled.
std::vector<ChunkResult> readChunks(std::vector<ChunkJob> jobs, unsigned threads, int64_t totalBytes,
                                    const std::function<bool(int64_t, int64_t)>& progress);

// A block stamped more than half a day before the one before it (-1: none)
// lies past a midnight. The chunks and their merge count days alike.
inline bool passedMidnight(int64_t previousMs, int64_t ms) {
    return previousMs >= 0 && ms < previousMs - DaySummary::kDayMs / 2;
}
