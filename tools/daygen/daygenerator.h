#pragma once
// Day files in the recorder's exact format, for tests and benchmarks: one
// or more recordings of a simulated board signal, with gaps, written
// through the recorder's own writer and line formats.
#include "boardsim/packetsource.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

namespace daygen {

// A stretch without samples inside the day.
struct Gap {
    double at = 0;       // seconds of recorded data before it
    double seconds = 0;  // how long nothing arrives
    // true: the recording stops and a new one starts after the gap (two
    // recordings in the file); false: the link is lost and comes back, the
    // recording goes on (only the block lines' ticks and times jump).
    bool newRecording = false;
};

struct Plan {
    QDateTime start = QDateTime(QDate(2016, 11, 21), QTime(0, 0, 0));
    double seconds = 60;          // recorded data, gaps not counted
    int blockLength = 1024;       // samples per block line
    int offset = -512;            // added to every reading, written in the block lines
    uint32_t startTick = 1000000; // millisecond counter at the start
    int32_t firstBlock = 1;       // number of the first block line
    boardsim::SignalConfig signal;  // its sampleRate is the line's sample rate
    std::vector<Gap> gaps;
};

struct Written {
    int64_t samples = 0;
    int64_t blocks = 0;
    int recordings = 0;
};

// Appends the plan's recordings to `path` (created when missing). False
// with the reason in *error when the file cannot be written.
bool write(const QString& path, const Plan& plan, Written* written = nullptr, QString* error = nullptr);

}  // namespace daygen
