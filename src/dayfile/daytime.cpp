/*
 * Reads the times and dates in the day file's marker lines. Both time functions share one scanner
 * that collects groups of at most two digits, skips every other separator, and folds an AM/PM mark
 * into a 24-hour hour before the range checks. markerDate reads the text between the first blank
 * after the marker and the first "-", using the user's short date format with the year widened to
 * four digits.
 */
#include "dayfile/daytime.h"

#include "dayfile/dayformat.h"

#include <QLocale>
#include <QRegularExpression>
#include <cctype>

namespace dayformat {

namespace {

// The digit groups of a time and its AM/PM mark, whatever the separators.
// Fails on more than `want` groups or on a group of more than two digits.
std::optional<int32_t> parse(std::string_view s, int want) {
    int values[4] = {};
    int groups = 0;
    bool pm = false, am = false;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isdigit(c)) {
            // A group past `want` fails at once, so "15:04:50:37" is no time of day.
            if (groups == want) return std::nullopt;
            int v = 0, digits = 0;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
                if (++digits > 2) return std::nullopt;
                v = v * 10 + (s[i++] - '0');
            }
            values[groups++] = v;
            continue;
        }
        // "PM", "pm", "p.m." and the same for AM.
        const char lower = char(std::tolower(c));
        if ((lower == 'a' || lower == 'p') && i + 1 < s.size()) {
            size_t j = i + 1;
            if (s[j] == '.' && j + 1 < s.size()) ++j;
            // Needs a byte after the letter; any other letter is skipped one byte at a time below.
            if (std::tolower(static_cast<unsigned char>(s[j])) == 'm') {
                (lower == 'p' ? pm : am) = true;
                i = j + 1;
                continue;
            }
        }
        ++i;
    }
    if (groups != want) return std::nullopt;
    int h = values[0];
    if (pm || am) {
        if (h < 1 || h > 12) return std::nullopt;
        // 12 AM becomes 0, 12 PM stays 12, 3 PM becomes 15.
        h = h % 12 + (pm ? 12 : 0);
    }
    if (h > 23 || values[1] > 59 || values[2] > 59) return std::nullopt;
    // "15:04:50:5" gives 54,290,000 + 5 × 10 = 54,290,050; for timeOfDayMs values[3] stays 0.
    return ((h * 60 + values[1]) * 60 + values[2]) * 1000 + values[3] * 10;
}

}  // namespace

std::optional<int32_t> timeOfDayMs(std::string_view time) { return parse(time, 3); }

std::optional<int32_t> stampMs(std::string_view stamp) { return parse(stamp, 4); }

QDate markerDate(const QString& line) {
    const std::string_view marker = line.startsWith(QLatin1String(kRecordingEnd.data(), qsizetype(kRecordingEnd.size())))
                                        ? kRecordingEnd
                                        : kRecordingStart;
    const qsizetype head = line.indexOf(u' ', qsizetype(marker.size()));
    const qsizetype dash = line.indexOf(u'-');
    // A missing dash (-1) also falls under dash < head.
    if (head < 0 || dash < head) return {};
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    // The line writes "/" where the format has "-", since "-" there ends the date.
    format.replace(u'-', u'/');
    return QLocale().toDate(line.mid(head, dash - head).trimmed(), format);
}

}  // namespace dayformat
