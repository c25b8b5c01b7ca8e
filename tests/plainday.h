#pragma once
// The plain reading of a day file, for tests and fuzz targets to hold the
// readers against: the bytes split at their line ends (CR LF, LF, lone CR),
// a line longer than DayReader::kMaxLine being one bad line, neither marker
// nor sample.
#include "dayfile/dayformat.h"
#include "dayfile/dayreader.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace plainday {

using dayformat::LineKind;
constexpr int64_t kMax = int64_t(DayReader::kMaxLine);

struct Line {
    int64_t start = 0, end = 0, next = 0;  // end: where its line end starts
    bool bad() const { return end - start > kMax; }
};
struct Plain {
    QByteArray bytes;
    std::vector<Line> lines;
    std::string_view text(const Line& l) const {
        return {bytes.constData() + l.start, size_t(std::min(l.end - l.start, kMax))};
    }
    // A bad line counts like a sample line, though it is none.
    LineKind kind(const Line& l) const { return l.bad() ? LineKind::Sample : dayformat::classify(text(l)); }
    bool marker(const Line& l) const { return !l.bad() && dayformat::classify(text(l)) != LineKind::Sample; }
};
inline Plain plain(const QByteArray& bytes) {
    Plain p{bytes, {}};
    const int64_t n = bytes.size();
    const char* const b = bytes.constData();
    for (int64_t i = 0; i < n;) {
        Line l{i, i, i};
        while (l.end < n && b[l.end] != '\n' && b[l.end] != '\r') ++l.end;
        l.next = l.end < n ? l.end + 1 : n;
        if (l.end < n && b[l.end] == '\r' && l.next < n && b[l.next] == '\n') ++l.next;
        p.lines.push_back(l);
        i = l.next;
    }
    return p;
}

// What DayIndex stores: entry 0, then the line after the first start line,
// after every block line and every end line; up to a block line without
// its "(" and tick number, which ends the pass.
inline std::vector<int64_t> indexEntries(const Plain& p) {
    std::vector<int64_t> entries{0};
    bool started = false;
    for (const Line& l : p.lines) {
        const LineKind k = p.kind(l);
        if (k == LineKind::BlockEnd) {
            const dayformat::BlockFields f = dayformat::blockFields(p.text(l));
            if (!f.hasOpenParen() || !f.tick) break;
        }
        if (k == LineKind::BlockEnd || k == LineKind::RecordingEnd || (k == LineKind::RecordingStart && !started))
            entries.push_back(l.next);
        started = started || k == LineKind::RecordingStart;
    }
    return entries;
}

}  // namespace plainday
