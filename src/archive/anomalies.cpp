/*
 * Finds levels well above their usual value, walking one station's days in date order with a
 * baseline for each slot-and-band cell. Each cell keeps its last values twice: in a ring, to know
 * which value is oldest, and in sorted order, to read the median without sorting. A day's level is
 * judged against the values before it and only then joins them. The file also formats band and
 * slot labels.
 */
#include "archive/anomalies.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace archive {

namespace {

// Reorders v in place and needs it non-empty; for an even count it averages the largest value of
// the lower half with v[n/2]. Example: {4,1,3,2} puts 3 at index 2, the lower half's largest is 2,
// giving 2.5.
double median(std::vector<double>& v) {
    const size_t n = v.size();
    std::nth_element(v.begin(), v.begin() + long(n / 2), v.end());
    const double upper = v[n / 2];
    if (n % 2) return upper;
    return (*std::max_element(v.begin(), v.begin() + long(n / 2)) + upper) / 2;
}

}  // namespace

QString bandName(int band) {
    const QLocale c = QLocale::c();
    // The C locale keeps digits plain whatever the user's locale; band 2 gives "20-30 Hz".
    return c.toString(band * 10) + u'-' + c.toString(band * 10 + 10) + QStringLiteral(" Hz");
}

QString slotTime(int slot) {
    // With ten-minute slots, slot 43 is 430 minutes and gives "07:10".
    const int minutes = slot * kSlotMinutes;
    return QLocale::c().toString(QTime(minutes / 60, minutes % 60), QStringLiteral("HH:mm"));
}

std::vector<Anomaly> findAnomalies(const std::vector<DayRecord>& days, const AnomalyRule& rule) {
    std::vector<Anomaly> found;
    const size_t cells = size_t(kSlots) * kBands;
    // At least 1, so each cell has room for one value even when baselineDays is zero or negative.
    const size_t depth = size_t(std::max(rule.baselineDays, 1));
    // The last values with data of each cell: in arrival order (a ring, to
    // know the oldest) and sorted (for the median without sorting again).
    std::vector<double> ring(cells * depth), sorted(cells * depth);
    // Counts every value a cell ever received; seen % depth is where the next value goes, which is
    // the oldest one once the ring is full.
    std::vector<uint32_t> seen(cells, 0);
    std::vector<double> deviations;
    deviations.reserve(depth);
    for (const DayRecord& day : days) {
        // A day without slots, or with a different number of cells, adds nothing to any baseline.
        if (!day.hasSlots() || day.levels.size() != cells) continue;
        for (size_t cell = 0; cell < cells; ++cell) {
            const double level = day.levels[cell];
            // A non-finite level, or a slot without blocks, is neither judged nor added to the
            // baseline.
            if (!std::isfinite(level) || day.slotBlocks[cell / kBands] <= 0) continue;
            double* h = ring.data() + cell * depth;
            double* o = sorted.data() + cell * depth;
            size_t held = std::min<size_t>(seen[cell], depth);
            // With minimumDays 7, the eighth day with data in a cell is the first one judged.
            if (int(held) >= rule.minimumDays) {
                // Example: held 4 gives (o[1]+o[2])/2.
                const double m = held % 2 ? o[held / 2] : (o[held / 2 - 1] + o[held / 2]) / 2;
                const double excess = level - m;
                // The floor is checked first, so the deviation median is computed only for
                // candidates.
                if (excess >= rule.floorDb) {
                    deviations.clear();
                    for (size_t i = 0; i < held; ++i) deviations.push_back(std::abs(h[i] - m));
                    const double robust = 1.4826 * median(deviations);
                    if (excess > rule.k * robust) {
                        Anomaly a;
                        a.station = day.station;
                        a.date = day.date;
                        a.slot = int(cell / kBands);
                        a.band = int(cell % kBands);
                        a.level = level;
                        a.median = m;
                        a.excess = excess;
                        // A MAD of zero makes robust zero, so any excess above the floor passes
                        // and scores infinite.
                        a.score = robust > 0 ? excess / robust : std::numeric_limits<double>::infinity();
                        found.push_back(a);
                    }
                }
            }
            double& slot = h[seen[cell] % depth];
            // Any copy equal to the oldest value can be removed, because equal values are
            // interchangeable.
            if (held == depth) {  // the oldest leaves the sorted values
                double* at = std::lower_bound(o, o + held, slot);
                std::copy(at + 1, o + held, at);
                --held;
            }
            slot = level;
            // Here held < depth, so the array has room to shift the tail right by one.
            double* at = std::upper_bound(o, o + held, level);
            std::copy_backward(at, o + held, o + held + 1);
            *at = level;
            ++seen[cell];
        }
    }
    return found;
}

}  // namespace archive
