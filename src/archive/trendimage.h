#pragma once
// The band trend over the days: the ten-minute levels of one or more bands
// of one or more stations, in dB, over a time axis of days, each series in
// its colour (the band's) and line style (the station's), with a legend;
// the anomalies of the bands shown marked in red. Where a pixel column
// holds several slots it shows their mean level. Plain QImage drawing.
#include "archive/archivedata.h"

#include <QImage>
#include <QSize>

namespace archive {

struct TrendChoice {
    int band = -1;          // -1: every band
    std::vector<int> stations;  // into ArchiveData::stations; empty: all
};

QImage renderTrend(const ArchiveData& data, const DayRange& range, const TrendChoice& choice, QSize size);
DayAxis trendAxis(const DayRange& range, QSize size);

QColor bandColor(int band);

}  // namespace archive
