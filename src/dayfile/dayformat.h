#pragma once
// Reading the day file's lines: what kind a line is and the fields of its
// marker lines, shared by every reader (playback, the analysis window's
// reader, its index pass and data check, the day overview). Lines are the
// file's 8-bit bytes without their line end.
//
//   #INIZIO REGISTRAZIONE 21/11/2016 - 15:04:47
//    75
//   #FINE TRASFORMATA 58 Tick 3456789 (15:04:50:37) - Offset :-225
//   #FINE REGISTRAZIONE 21/11/2016 - 15:04:52
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dayformat {

enum class LineKind {
    Sample,          // anything that does not start with "#"
    BlockEnd,        // "#FINE TRASFORMATA"
    RecordingStart,  // "#INIZIO REGISTRAZIONE"
    RecordingEnd,    // "#FINE REGISTRAZIONE"
    Comment,         // any other line starting with "#"
};

inline constexpr std::string_view kBlockEnd = "#FINE TRASFORMATA";
inline constexpr std::string_view kRecordingStart = "#INIZIO REGISTRAZIONE";
inline constexpr std::string_view kRecordingEnd = "#FINE REGISTRAZIONE";

// Markers are told apart by their leading text, compared exactly.
inline LineKind classify(std::string_view line) {
    if (line.empty() || line.front() != '#') return LineKind::Sample;
    if (line.starts_with(kBlockEnd)) return LineKind::BlockEnd;
    if (line.starts_with(kRecordingStart)) return LineKind::RecordingStart;
    if (line.starts_with(kRecordingEnd)) return LineKind::RecordingEnd;
    return LineKind::Comment;
}

// Fields of a block line. Each is missing when the line lacks what marks it.
struct BlockFields {
    // The text between "Tick" and the first "(": present when both are there.
    std::optional<std::string_view> tickText;
    // The tick read as a 32-bit whole number (blanks around it allowed).
    std::optional<int32_t> tick;
    // Between the first "(" and the next ")" (to the end of the line
    // without a ")"): present when there is a "(".
    std::optional<std::string_view> time;
    // After the first ":" that follows that ")": present when both are there.
    std::optional<std::string_view> offset;
    bool hasOpenParen() const { return time.has_value(); }
};
BlockFields blockFields(std::string_view line);

// The time of a start or end line: the text after the first "-", up to a
// following "-" if any, leading blank included. Missing without a "-".
std::optional<std::string_view> markerTime(std::string_view line);

// Blanks, an optional sign, 1 to 18 digits and blanks from p on (before e):
// where they end, with the number in `value`; null when they do not form
// one. parseInteger and the reader's runs of sample lines share it.
inline const char* scanInteger(const char* p, const char* e, int64_t& value) {
    while (p < e && (*p == ' ' || *p == '\t')) ++p;
    bool neg = false;
    if (p < e && (*p == '-' || *p == '+')) neg = *p++ == '-';
    if (p == e || *p < '0' || *p > '9') return nullptr;
    int64_t v = 0;
    int digits = 0;
    while (p < e && *p >= '0' && *p <= '9') {
        if (++digits > 18) return nullptr;  // leave huge values to the general reader
        v = v * 10 + (*p++ - '0');
    }
    while (p < e && (*p == ' ' || *p == '\t')) ++p;
    value = neg ? -v : v;
    return p;
}

// A whole number: blanks, an optional sign, digits, blanks; nothing else.
// The fast path for sample lines, which the recorder writes as integers.
inline std::optional<int64_t> parseInteger(std::string_view s) {
    const char* const e = s.data() + s.size();
    int64_t v = 0;
    if (scanInteger(s.data(), e, v) != e) return std::nullopt;
    return v;
}

// The number in a sample line: the fast integer path, else the user's
// locale (a hand-edited "2,5" under an Italian locale). Missing when the
// line holds no number.
std::optional<double> parseNumber(std::string_view line);

// Marker text for the interface (the file is 8-bit text).
inline QString text(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

}  // namespace dayformat
