/*
 * Builds a day file's index in one scanning pass. clear() resets every field, then build()
 * receives each "#" line from DayScanner and records the position after each line it indexes. A
 * block line missing its fields stops the scan through the visitor, and the flag set there turns
 * Stopped into Malformed.
 */
#include "dayfile/dayindex.h"

#include <QFileInfo>

using dayformat::LineKind;

void DayIndex::clear() {
    entries_.clear();
    // Releases the capacity too, so memoryBytes() drops after a clear.
    entries_.shrink_to_fit();
    blocks_ = 0;
    startTime_.clear();
    endTime_.clear();
    error_.clear();
    errorPos_ = -1;
}

DayIndex::Outcome DayIndex::build(const QString& path, const Options& options, const Progress& progress) {
    clear();
    if (!QFileInfo(path).isFile()) {
        error_ = QStringLiteral("file inesistente");
        return Outcome::Missing;
    }
    // Pushed before scanning, so a file without markers still has one entry, position 0.
    entries_.push_back(0);
    bool started = false;
    bool malformed = false;
    DayScanner scanner(options.readSize);
    const auto visit = [&](const DayScanner::Marker& m) {
        switch (m.kind) {
        case LineKind::BlockEnd: {
            const dayformat::BlockFields f = dayformat::blockFields(m.line);
            // With requireTickNumber off, "Tick abc (" passes: tickText is present while tick is
            // missing.
            const bool tickOk = options.requireTickNumber ? f.tick.has_value() : f.tickText.has_value();
            if (!f.hasOpenParen() || !tickOk) {
                malformed = true;
                errorPos_ = m.lineStart;
                error_ = QStringLiteral("riga di fine trasformata senza i suoi campi");
                return false;
            }
            endTime_ = dayformat::text(*f.time);
            entries_.push_back(m.next);
            ++blocks_;
            return true;
        }
        case LineKind::RecordingStart:
            // Only the first start line is indexed and sets startTime; later ones pass through.
            if (!started) {
                started = true;
                entries_.push_back(m.next);
                startTime_ = dayformat::text(dayformat::markerTime(m.line).value_or(std::string_view()));
            }
            return true;
        case LineKind::RecordingEnd:
            entries_.push_back(m.next);
            endTime_ = dayformat::text(dayformat::markerTime(m.line).value_or(std::string_view()));
            return true;
        default:
            return true;
        }
    };
    // The byte counts are ignored; progress sees only the blocks counted so far.
    const auto onRead = [&](int64_t, int64_t) { return !progress || progress(blocks_); };
    switch (scanner.scan(path, false, visit, onRead)) {
    case DayScanner::Result::Completed: return Outcome::Completed;
    // The visitor returns false only for a malformed block line, which also sets the flag.
    case DayScanner::Result::Stopped: return malformed ? Outcome::Malformed : Outcome::Completed;
    case DayScanner::Result::Cancelled: return Outcome::Cancelled;
    case DayScanner::Result::Failed: break;
    }
    error_ = scanner.error();
    return Outcome::Failed;
}
