#pragma once
// The time of every sample of a recording, in UTC, fitted over the whole
// recording from its block lines: the rule the export writes by.
//
// 1. Ticks. The 32-bit millisecond counter of each block line is unwrapped
//    and taken as the end of its block. A hole is where the ticks between
//    two block lines exceed the samples between them (at the median pace)
//    by more than 1.8 s, or fall short by as much: a new trace starts with
//    the block after the block line that ends the hole. (The block that
//    holds the hole ends the trace before it: the block lines cannot tell
//    where in that block the hole fell.)
// 2. Sample rate. One straight line per trace, tick = start + n × period
//    (n: samples of the recording so far), all traces sharing the period:
//    least squares over every block line of the recording.
// 3. Clock. Each block line's local clock time becomes UTC with the
//    time-zone rules, taking of its possible instants (the autumn hour
//    comes twice) the one nearest to where the ticks put it after the
//    block line before. Clock minus tick is fitted by least squares as a
//    straight line over the recording, leaving out readings more than half
//    a second from the median (the hundredths are read apart from the
//    seconds and can slip a second). The first sample of a trace is the
//    fitted instant of its place in the recording; the rate is the samples
//    per second of that fitted clock.
// A recording without block lines that carry a tick takes the day's rate
// and its start line's time; one without any time is left out.
#include "mseed/zoneoffsets.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct BlockMark {
    int64_t samples = 0;             // of the recording, up to this block line
    std::optional<uint32_t> tick;    // its millisecond counter
    int32_t stampMs = -1;            // its clock time of day, -1 without one
};

struct RecordingMarks {
    int64_t samples = 0;             // all of the recording's samples
    std::vector<BlockMark> blocks;
    QDate date;                      // its start line's date, else the file's
    int32_t startMs = -1;            // its start line's time of day, -1 without one
};

struct TraceTime {
    int64_t first = 0;               // sample of the recording it starts at
    int64_t count = 0;
    int64_t startUs = 0;             // its first sample, µs since 1970 UTC
    double rate = 0;                 // samples per second
};

struct RecordingTiming {
    std::vector<TraceTime> traces;   // none when it could not be timed
    bool rateMeasured = false;       // from its own ticks, else the fallback
    double rate = 0;
    int64_t clockOutliers = 0;       // clock readings left out of the fit
};

RecordingTiming fitRecording(const RecordingMarks& r, const QTimeZone& zone, double fallbackRate);
