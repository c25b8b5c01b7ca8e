#pragma once
// What the waterfall window shows besides the colours: the dB limits of
// the colour map (automatic from the rows shown, or typed into two boxes),
// the range of the band chart, the time labels down the side and the
// read-out of a clicked cell. No widgets.
#include "canvas/colormap.h"
#include "waterfall/waterfallring.h"

#include <QString>
#include <vector>

namespace waterfall {

// From the median of the rows' 10th percentiles (the noise floor) up to
// the largest power of the rows shown, in whole 10 dB, 10 to 100 dB wide.
// 0..10 dB before any power above 0.
DbScale automaticScale(const WaterfallRing& ring);

// The band chart's range: from the lowest to the highest band level above
// 0 of the rows shown, in whole 10 dB; 0..10 dB before any.
DbScale bandScale(const WaterfallRing& ring);

// The colour limits in force, and which boxes cannot be used.
struct Limits {
    DbScale scale;
    bool badLow = false;
    bool badHigh = false;
};
// Automatic mode: `automatic`. Fixed: the numbers in the boxes (dB, in the
// user's locale); a box that is not a number, or lies beyond 300 dB either
// way, gives way to the automatic limit, and typed limits that leave the
// low one less than 1 dB below the high one are both unusable (the
// automatic limits apply): the scales' ticks need a usable step.
Limits limits(bool automaticMode, const DbScale& automatic, const QString& lowText, const QString& highText);
// A limit as the boxes show it.
QString limitText(double db);

// A time label down the side: its place in rows from the top edge of the
// newest row (fractions within a row) and its text hh:mm:ss.
struct TimeLabel {
    double rowsFromTop;
    QString text;
};
// Labels at every multiple of labelMs of local clock time over the rows shown.
std::vector<TimeLabel> timeLabels(const WaterfallRing& ring, int64_t labelMs);

// What a click on bin `bin` of row `slice` shows: the row's time, the
// bin's frequency counted in bins of hzPerBin Hz, the level in dB.
QString readOut(const WaterfallRing& ring, int64_t slice, int bin, double hzPerBin);

}  // namespace waterfall
