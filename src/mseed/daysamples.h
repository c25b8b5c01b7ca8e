#pragma once
// A whole day file read for the export, in parallel chunks through the
// day-file layer: every sample kept (16 bits each, as recorded), and the
// recordings with their block lines' ticks and clock times. Bad lines are
// counted and skipped, never kept as samples.
#include "mseed/tracetiming.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct SampleChunk {
    std::unique_ptr<int16_t[]> data;
    int64_t count = 0;
    int64_t capacity = 0;
};

struct DaySamples {
    bool ok = false;
    bool cancelled = false;
    QString error;  // Italian, for the user, when not ok

    std::vector<SampleChunk> chunks;   // file order
    std::vector<int64_t> chunkFirst;   // index of each chunk's first sample in the file
    int64_t samples = 0;
    int64_t lines = 0;
    int64_t badLines = 0;
    std::vector<int64_t> firstBadLines;  // 1-based, the first ten

    struct Recording {
        int64_t firstSample = 0;  // in the file
        RecordingMarks marks;
    };
    std::vector<Recording> recordings;

    // Copies samples [from, from + n) of the file into out.
    void copy(int64_t from, int64_t n, int32_t* out) const;
};

struct DaySamplesOptions {
    int threads = 0;          // 0: one per core
    int64_t chunkBytes = 0;   // 0: automatic
    QDate fileDate;           // for recordings whose start line has no date
    std::atomic<bool>* cancel = nullptr;
    std::atomic<int64_t>* bytesDone = nullptr;
};

DaySamples readDaySamples(const QString& path, const DaySamplesOptions& options);
