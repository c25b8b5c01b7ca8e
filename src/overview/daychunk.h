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
#include <vector>

struct ChunkJob {
    QString path;
    int64_t from = 0;
    int64_t to = 0;
    double sampleRate = 1024;
    std::vector<Band> bands;
    int columns = 0;
    int rows = 0;
    std::atomic<bool>* cancel = nullptr;
    std::atomic<int64_t>* bytesDone = nullptr;
};

struct ChunkBlock {
    int64_t timeMs = -1;  // time of day of its block line, -1 when unusable
    int64_t line = 0;
    int32_t samples = 0;
    int32_t day = 0;      // midnights passed since the chunk's first timed block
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
    std::vector<int32_t> counts;  // per kept column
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
    std::vector<ChunkEvent> events;
    // For the day before the chunk's first timed block and its own: the
    // merge keeps the one that is the file's day.
    ChunkPicture pictures[2];
};

ChunkResult readChunk(const ChunkJob& job);

// A block stamped more than half a day before the one before it (-1: none)
// lies past a midnight. The chunks and their merge count days alike.
inline bool passedMidnight(int64_t previousMs, int64_t ms) {
    return previousMs >= 0 && ms < previousMs - DaySummary::kDayMs / 2;
}
