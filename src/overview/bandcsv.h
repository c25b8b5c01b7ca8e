#pragma once
// The band-power series as CSV: a header row, then one row per block in
// file order: the block line's date and time in ISO 8601
// ("2016-11-21T15:04:50.37", the date of a block past midnight moved on),
// then the power in each band. Decimal point and shortest exact digits
// whatever the locale, so other programs read back the same numbers. A
// block that was not transformed leaves its band cells empty; one without a
// readable time leaves its first cell empty.
#include "overview/daysummary.h"

#include <QString>
#include <string>

bool writeBandCsv(const DaySummary& s, const QString& path, QString* error = nullptr);

// The file's text (tests and writeBandCsv).
std::string bandCsv(const DaySummary& s);

// A row's cells after its time: "," and the power for each band, the
// cells left empty when the block was not transformed. The summary's
// workers write them ahead (DaySummary::bandCells).
void appendBandCells(std::string& out, const double* power, size_t bands, bool transformed);
