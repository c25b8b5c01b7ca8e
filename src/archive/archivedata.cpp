/*
 * Gathers what the archive pictures show. For each station it loads its days, plus up to 366
 * earlier days used only as baseline, finds anomalies over both, and keeps those on or after
 * `from`. It also tracks the first and last day held by any station. DayAxis maps days to pixel
 * columns and draws date ticks under a plot.
 */
#include "archive/archivedata.h"

#include "base/numbers.h"

#include <QPainter>
#include <algorithm>

namespace archive {

// A binary search, so it relies on days being in date order.
const DayRecord* StationDays::day(const QDate& d) const {
    const auto it = std::lower_bound(days.begin(), days.end(), d, [](const DayRecord& r, const QDate& x) { return r.date < x; });
    return it != days.end() && it->date == d ? &*it : nullptr;
}

ArchiveData loadArchive(Catalog& catalog, const QStringList& stations, const QDate& from, const QDate& to,
                        bool withSpectrum, const AnomalyRule& rule) {
    ArchiveData data;
    for (const QString& name : stations) {
        StationDays st;
        st.name = name;
        // The earlier days carry the baseline only; their spectra are not needed.
        const QDate back = from.isValid() ? from.addDays(-366) : QDate();
        // The last argument false skips spectra for these baseline-only days; a null `from` loads
        // none.
        std::vector<DayRecord> before = from.isValid() ? catalog.days(name, back, from.addDays(-1), true, false)
                                                       : std::vector<DayRecord>();
        st.days = catalog.days(name, from, to, true, withSpectrum);
        // Checked once after both reads; on failure the stations already loaded are returned along
        // with the error.
        if (!catalog.error().isEmpty()) {
            data.error = catalog.error();
            return data;
        }
        // The earlier days end before `from`, so the joined list stays in date order, as
        // findAnomalies needs.
        before.insert(before.end(), st.days.begin(), st.days.end());
        for (Anomaly& a : findAnomalies(before, rule))
            if (!from.isValid() || a.date >= from) st.anomalies.push_back(a);
        for (const DayRecord& d : st.days) {
            if (!data.first.isValid() || d.date < data.first) data.first = d.date;
            if (!data.last.isValid() || d.date > data.last) data.last = d.date;
        }
        data.stations.push_back(std::move(st));
    }
    return data;
}

// Example: day 2, slot 0 is at xOf(2 + 0.5 / kSlots).
double DayAxis::xOfSlot(int dayIndex, int slot) const { return xOf(dayIndex + (slot + 0.5) / kSlots); }

int DayAxis::dayAt(int x) const {
    if (x < plot.left() || x > plot.right() || range.count <= 0) return -1;
    // Example: plot left 64, width 700, 7 days; x = 164 gives 100 × 7 / 700 = day 1.
    return std::clamp(int(double(x - plot.left()) * range.count / plot.width()), 0, range.count - 1);
}

void DayAxis::draw(QPainter& p) const {
    if (!range.valid()) return;
    const QFontMetrics fm = p.fontMetrics();
    const int labelWidth = fm.horizontalAdvance(num::shortDate(range.first)) + 12;
    // Days between labels: 1, 2, 7, 14, 28… so that labels do not overlap.
    const double perDay = double(plot.width()) / range.count;
    int step = 1;
    // The step is assigned before the test, so if no spacing fits, the step stays at 728.
    for (int s : {1, 2, 7, 14, 28, 56, 91, 182, 364, 728})
        if ((step = s) * perDay >= labelWidth) break;
    for (int i = 0; i <= range.count; ++i) {
        const int x = int(xOf(i));
        // i reaches count, so the right edge gets a tick but no label.
        p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + (i % step == 0 ? 5 : 2));
        if (i % step || i == range.count) continue;
        const QString label = num::shortDate(range.first.addDays(i));
        p.drawText(x + 2, plot.bottom() + 6 + fm.ascent(), label);
    }
}

}  // namespace archive
