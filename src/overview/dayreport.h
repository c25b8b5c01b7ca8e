#pragma once
// The summary as text for the user (Italian), as the window shows it and
// the command line prints it. Numbers follow the user's locale.
#include "overview/daysummary.h"

#include <QString>

QString dayReport(const DaySummary& s);

// "15:04:50" for a time of day in milliseconds ("+1 00:10:00" past midnight).
QString clockText(int64_t ms);
