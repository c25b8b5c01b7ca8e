#pragma once
// The long spectrogram: one station's mean spectrum 0 … 100 Hz of every
// ten-minute slot, over a time axis of days (a pixel column holding several
// slots shows their mean), colour = dB on the viridis map with its colour
// bar. Each anomaly is outlined in red over its band and slot. Plain QImage
// drawing.
#include "archive/archivedata.h"

#include <QImage>
#include <QSize>

namespace archive {

DayAxis spectrogramAxis(const DayRange& range, QSize size);
QImage renderLongSpectrogram(const StationDays* station, const DayRange& range, QSize size);

}  // namespace archive
