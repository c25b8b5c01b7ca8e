/*
 * Reads a day file transform by transform through a DayReader that stays open between calls,
 * remembering the path it opened. CaricaDati opens the file on demand and walks its lines by kind.
 * It fills the caller's arrays with offset samples and collects block, start and end times. It
 * stops when the transform is complete, a value is out of range or the day ends, closing the file
 * at the end. markerTimeBefore reads the line just before a position through its own QFile,
 * leaving the reader's position alone.
 */
#include "analysis/transformreader.h"

#include "base/numbers.h"
#include "dayfile/dayformat.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

using dayformat::LineKind;

bool TransformReader::open(const QString& path) {
    // Cleared first, so that after a failed open path() is empty and no index matches a file that
    // is not held.
    path_.clear();
    if (!reader_.open(path)) return false;
    path_ = path;
    return true;
}

void TransformReader::close() {
    reader_.close();
    path_.clear();
}

std::optional<QString> TransformReader::markerTimeBefore(int64_t pos) const {
    // Marker lines are short: the last 256 bytes before pos hold the whole line.
    constexpr int64_t kLookBack = 256;
    QFile file(path_);
    // Nothing comes back when no file is held, when the position is at or before the start, or
    // when the file is unreadable. For example, pos 100 reads bytes 0..99 and pos 1000 reads bytes
    // 744..999.
    if (path_.isEmpty() || pos <= 0 || !file.open(QIODevice::ReadOnly) || !file.seek(std::max<int64_t>(0, pos - kLookBack)))
        return std::nullopt;
    const QByteArray tail = file.read(std::min(pos, kLookBack));
    std::string_view bytes(tail.constData(), size_t(tail.size()));
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.remove_suffix(1);
    const size_t start = bytes.find_last_of("\r\n");
    const std::string_view line = start == std::string_view::npos ? bytes : bytes.substr(start + 1);
    switch (dayformat::classify(line)) {
    case LineKind::BlockEnd:
        if (const auto t = dayformat::blockFields(line).time) return dayformat::text(*t);
        return std::nullopt;
    case LineKind::RecordingStart:
        if (const auto t = dayformat::markerTime(line)) return dayformat::text(*t).trimmed();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

TransformReader::Result TransformReader::CaricaDati(const QString& path, const Arrays& a, int n,
                                                    double offset, bool aligned) {
    Result r;
    if (!reader_.isOpen()) {
        if (!QFileInfo(path).isFile()) {
            r.missing = true;
            return r;
        }
        if (!open(path)) {
            r.openError = reader_.error();
            return r;
        }
        r.opened = true;
    }
    // Never past the arrays, whatever n.
    const size_t room = std::min({a.reale.size(), a.immaginaria.size(), a.campioni.size()});
    // For example, arrays of 1025 entries and n = 2000 give 1024 samples; empty arrays give 0, and
    // the call then returns with nothing read.
    n = int(std::clamp<int64_t>(n, 0, room > 0 ? int64_t(room) - 1 : 0));
    if (n == 0) return r;

    bool full = false, endSeen = false, startSeen = false;
    auto skip = [&] {
        ++r.skipped;
        r.lastSkippedAt = reader_.lineStart();
    };
    std::string_view line;
    for (;;) {
        if (!reader_.next(line)) {
            // The day is over: the next call starts it again from its first line.
            if (reader_.failed()) r.readError = reader_.error();
            close();
            r.endOfFile = true;
            return r;
        }
        // An over-long line is a bad line, whatever its head says.
        switch (reader_.truncated() ? LineKind::Sample : dayformat::classify(line)) {
        case LineKind::BlockEnd: {
            const dayformat::BlockFields f = dayformat::blockFields(line);
            if (!f.time || !f.offset) {
                skip();
                break;
            }
            r.time = dayformat::text(*f.time);
            r.offset = dayformat::text(*f.offset);
            ++r.blockLines;
            endSeen = true;
            // In aligned mode, a block line met after the arrays are full ends the call, with its
            // time and offset already taken.
            if (aligned && full) return r;
            break;
        }
        case LineKind::RecordingStart:
            if (startSeen) break;  // a further start line in the same call
            if (const auto t = dayformat::markerTime(line)) {
                startSeen = true;
                r.startTime = dayformat::text(*t);
            } else {
                skip();
            }
            break;
        case LineKind::RecordingEnd:
            if (const auto t = dayformat::markerTime(line)) r.endTime = dayformat::text(*t);
            else skip();
            break;
        case LineKind::Sample:
        case LineKind::Comment: {
            if (full) break;  // dropped until the next block line
            const auto value = reader_.truncated() ? std::nullopt : dayformat::parseNumber(line);
            if (!value) {
                skip();
                break;
            }
            const double v = *value + offset;
            const size_t i = size_t(r.samples);
            // The value is stored before its range check, so an out-of-range sample stays at index
            // samples without being counted.
            a.reale[i] = v;
            const auto c = num::toInt16(v);
            if (!c) {
                r.outOfRange = true;
                return r;
            }
            a.campioni[i] = *c;
            a.immaginaria[i] = 0.0;
            if (++r.samples == n) {
                // In aligned mode, a block line already met returns at once; otherwise later
                // samples are dropped until the next block line.
                if (!aligned || endSeen) return r;
                full = true;
            }
            break;
        }
        }
    }
}
