#pragma once
// The coverage strip: one row per station, one cell per day, coloured by
// the share of the day recorded (light grey without a file, from red at
// none to green at all of it), a day whose file vanished crossed, one whose
// file could not be read dark red, a day with anomalies marked by a red dot
// above its cell. Plain QImage drawing.
#include "archive/archivedata.h"

#include <QImage>
#include <QSize>

namespace archive {

DayAxis coverageAxis(const DayRange& range, QSize size, int stations);
// The station whose row holds y, -1 outside.
int coverageRowAt(const DayAxis& axis, int y, int stations);
QImage renderCoverage(const ArchiveData& data, const DayRange& range, QSize size);

}  // namespace archive
