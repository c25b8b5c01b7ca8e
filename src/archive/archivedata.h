#pragma once
// What the archive's pictures show: for each chosen station its days with
// their slots (and spectra) over a range of dates, and their anomalies;
// and the stretch of days shown, which all pictures share as time axis.
#include "archive/anomalies.h"
#include "archive/catalog.h"

#include <QDate>
#include <QRect>
#include <vector>

class QPainter;

namespace archive {

struct StationDays {
    QString name;
    std::vector<DayRecord> days;  // date order, within the range asked for
    std::vector<Anomaly> anomalies;
    const DayRecord* day(const QDate& d) const;
};

struct ArchiveData {
    std::vector<StationDays> stations;
    QDate first, last;  // the days held by any station; null when none
    QString error;      // the catalogue failed
};

// The stations' days from `from` to `to` (null: open). The anomalies of
// those days are judged against their earlier days too, up to a year back.
ArchiveData loadArchive(Catalog& catalog, const QStringList& stations, const QDate& from, const QDate& to,
                        bool withSpectrum, const AnomalyRule& rule = {});

// The days along the x axis: `count` days from `first`.
struct DayRange {
    QDate first;
    int count = 0;
    bool valid() const { return first.isValid() && count > 0; }
    QDate last() const { return first.addDays(count - 1); }
    int indexOf(const QDate& d) const { return int(first.daysTo(d)); }
};

// x within a plot for a time given as days (with fraction) from the range's
// first midnight, and back.
struct DayAxis {
    QRect plot;
    DayRange range;
    double xOf(double days) const { return plot.left() + days * plot.width() / std::max(range.count, 1); }
    double xOfSlot(int dayIndex, int slot) const;  // the slot's middle
    // The day under pixel column x (within the range), -1 outside the plot.
    int dayAt(int x) const;
    // Date ticks and labels under the plot.
    void draw(QPainter& p) const;
};

// Margins shared by every picture, so that their time axes line up.
constexpr int kPlotLeft = 64, kPlotRight = 96;

}  // namespace archive
