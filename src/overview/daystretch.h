#pragma once
// A stretch of the day read again from its file, for a closer look than the
// summary's columns allow: the blocks of the summary that lie in the
// stretch give the byte range, which is read in parallel pieces cut at
// block boundaries, and their spectra go into a picture of `columns`
// columns over the stretch alone (the summary's rows, its rule per cell).
#include "overview/daysummary.h"

#include <QString>
#include <functional>

struct DayStretch {
    enum class Outcome { Completed, Empty, Failed, Cancelled } outcome = Outcome::Completed;
    QString error;  // Italian, when Failed (the file changed, cannot be read, …)
    DaySpectrogram picture;
};

struct DayStretchOptions {
    int threads = 0;  // 0: one per core
    // Called on the calling thread about every 50 ms; false cancels.
    std::function<bool(int64_t bytesDone, int64_t bytes)> progress;
};

DayStretch readDayStretch(const DaySummary& s, int64_t fromMs, int64_t toMs, int columns,
                          const DayStretchOptions& options = {});

// The shortest stretch a picture `columns` wide shows: one column per
// block of the day's usual length.
int64_t shortestStretchMs(const DaySummary& s, int columns);
