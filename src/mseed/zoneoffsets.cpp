#include "mseed/zoneoffsets.h"

#include <QDateTime>
#include <algorithm>
#include <cstdlib>

namespace {
constexpr int64_t kDayMs = 86'400'000;
constexpr int64_t kHourMs = 3'600'000;
}  // namespace

ZoneOffsets::ZoneOffsets(const QTimeZone& zone, int64_t fromUtcMs, int64_t toUtcMs) {
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(fromUtcMs, QTimeZone::utc());
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(toUtcMs, QTimeZone::utc());
    steps_.push_back({INT64_MIN, int64_t(zone.offsetFromUtc(from)) * 1000});
    if (zone.hasTransitions())
        for (const QTimeZone::OffsetData& t : zone.transitions(from, to))
            steps_.push_back({t.atUtc.toMSecsSinceEpoch(), int64_t(t.offsetFromUtc) * 1000});
}

int64_t ZoneOffsets::offsetMs(int64_t utcMs) const {
    const auto it = std::upper_bound(steps_.begin(), steps_.end(), utcMs,
                                     [](int64_t u, const Step& s) { return u < s.atUtcMs; });
    return std::prev(it)->offsetMs;
}

std::vector<int64_t> ZoneOffsets::utcOf(int64_t localMs) const {
    std::vector<int64_t> out;
    // Offsets never exceed a day: those in force within a day either side.
    for (const int64_t probe : {localMs - kDayMs, localMs - 2 * kHourMs, localMs, localMs + 2 * kHourMs, localMs + kDayMs}) {
        const int64_t utc = localMs - offsetMs(probe);
        if (offsetMs(utc) + utc == localMs && std::find(out.begin(), out.end(), utc) == out.end()) out.push_back(utc);
    }
    std::sort(out.begin(), out.end());
    return out;
}

int64_t ZoneOffsets::nearestUtc(int32_t timeOfDayMs, int64_t predictedUtcMs) const {
    int64_t best = 0;
    int64_t bestDistance = -1;
    for (const int64_t probe : {predictedUtcMs - 2 * kHourMs, predictedUtcMs, predictedUtcMs + 2 * kHourMs}) {
        const int64_t offset = offsetMs(probe);
        // The predicted instant's local time of day, and the written one
        // within half a day of it.
        const int64_t local = predictedUtcMs + offset;
        const int64_t tod = ((local % kDayMs) + kDayMs) % kDayMs;
        int64_t delta = int64_t(timeOfDayMs) - tod;
        if (delta > kDayMs / 2) delta -= kDayMs;
        if (delta <= -kDayMs / 2) delta += kDayMs;
        const int64_t utc = predictedUtcMs + delta;
        // A reading in the skipped hour has no instant: it keeps the offset
        // the prediction had.
        const bool valid = offsetMs(utc) == offset;
        const int64_t distance = std::abs(utc - predictedUtcMs) + (valid ? 0 : kDayMs);
        if (bestDistance < 0 || distance < bestDistance) best = utc, bestDistance = distance;
    }
    return best;
}
