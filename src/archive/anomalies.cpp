#include "archive/anomalies.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace archive {

namespace {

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
    return c.toString(band * 10) + u'-' + c.toString(band * 10 + 10) + QStringLiteral(" Hz");
}

QString slotTime(int slot) {
    const int minutes = slot * kSlotMinutes;
    return QLocale::c().toString(QTime(minutes / 60, minutes % 60), QStringLiteral("HH:mm"));
}

std::vector<Anomaly> findAnomalies(const std::vector<DayRecord>& days, const AnomalyRule& rule) {
    std::vector<Anomaly> found;
    const size_t cells = size_t(kSlots) * kBands;
    // The last values with data of each cell, oldest first.
    std::vector<std::deque<double>> history(cells);
    std::vector<double> work, deviations;
    for (const DayRecord& day : days) {
        if (!day.hasSlots() || day.levels.size() != cells) continue;
        for (size_t cell = 0; cell < cells; ++cell) {
            const double level = day.levels[cell];
            if (!std::isfinite(level) || day.slotBlocks[cell / kBands] <= 0) continue;
            std::deque<double>& h = history[cell];
            if (int(h.size()) >= rule.minimumDays) {
                work.assign(h.begin(), h.end());
                const double m = median(work);
                deviations.clear();
                for (double v : h) deviations.push_back(std::abs(v - m));
                const double robust = 1.4826 * median(deviations);
                const double excess = level - m;
                if (excess >= rule.floorDb && excess > rule.k * robust) {
                    Anomaly a;
                    a.station = day.station;
                    a.date = day.date;
                    a.slot = int(cell / kBands);
                    a.band = int(cell % kBands);
                    a.level = level;
                    a.median = m;
                    a.excess = excess;
                    a.score = robust > 0 ? excess / robust : std::numeric_limits<double>::infinity();
                    found.push_back(a);
                }
            }
            h.push_back(level);
            if (int(h.size()) > rule.baselineDays) h.pop_front();
        }
    }
    return found;
}

}  // namespace archive
