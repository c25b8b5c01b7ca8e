#pragma once
// The system's time-zone rules over a stretch of time, as a table of
// offsets from UTC, for turning the day file's local clock times into UTC.
// A local time falls once on most days, twice in the hour the clocks go
// back and never in the hour they skip; nearestUtc() picks among the
// readings the one nearest to where the ticks say the clock should be.
#include <QTimeZone>
#include <cstdint>
#include <optional>
#include <vector>

class ZoneOffsets {
public:
    // The rules of `zone` from fromUtcMs to toUtcMs (milliseconds since 1970).
    ZoneOffsets(const QTimeZone& zone, int64_t fromUtcMs, int64_t toUtcMs);

    // Milliseconds to add to UTC for the local time at utcMs.
    int64_t offsetMs(int64_t utcMs) const;

    // Every UTC instant whose local time is `localMs` (local time written
    // as if it were UTC), earliest first: none, one or two.
    std::vector<int64_t> utcOf(int64_t localMs) const;

    // The UTC instant nearest to `predictedUtcMs` whose local time of day
    // is `timeOfDayMs`, on whatever date lies within half a day of it.
    int64_t nearestUtc(int32_t timeOfDayMs, int64_t predictedUtcMs) const;

private:
    struct Step {
        int64_t atUtcMs;
        int64_t offsetMs;  // in force from atUtcMs on
    };
    std::vector<Step> steps_;
};
