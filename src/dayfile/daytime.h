#pragma once
// Times of day in the day file's marker lines, as milliseconds since
// midnight. The recorder writes the long time of its locale ("15:04:50",
// "3:04:50 PM"); a block line's time stamp adds ":" and the hundredths of a
// second without a leading zero ("15:04:50:37", "15:04:50:5" = .05 s).
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dayformat {

// A start or end line's time (markerTime(): " 15:04:47"). Missing unless it
// holds hours, minutes and seconds in range.
std::optional<int32_t> timeOfDayMs(std::string_view time);

// A block line's time stamp (blockFields().time): hours, minutes, seconds
// and hundredths.
std::optional<int32_t> stampMs(std::string_view stamp);

// The date of a start or end line ("#INIZIO REGISTRAZIONE 8/11/2016 - …"):
// the recorder's short date in the user's locale with a four-digit year,
// "-" written as "/". Null when the line holds none.
QDate markerDate(const QString& line);

}  // namespace dayformat
