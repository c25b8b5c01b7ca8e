/*
 * Checks a day file in one pass. DayScanner hands each marker line to visit, which adds the lines
 * before it to a running count n. visit judges each block line on that count and on the tick gap
 * measured by TickGaps, and resets n at recording start and end lines. paced throttles the
 * progress callback. After the scan, the status, colour and message come from the last error
 * message written, or OK when there is none.
 */
#include "analysis/datachecker.h"

#include "dayfile/tickgaps.h"
#include "dayfile/dayscanner.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

namespace {
// Longer time fields are cut to this length before they are shown.
constexpr qsizetype kMaxTimeText = 32;  // a time stamp longer than this is not one
}  // namespace

DataChecker::Outcome DataChecker::check(const QString& path, const Progress& progress) const {
    Outcome out;
    out.colour = kRed;
    if (!QFileInfo::exists(path)) {
        out.status = Status::Missing;
        return out;
    }

    // The count is not held in 16 bits: a run of 66,560 lines must not pass
    // as 1024 after a wrap.
    int64_t n = 0;
    TickGaps jumps;
    QString last;   // the last message written; empty: no error
    std::optional<int64_t> lastCorrect;
    // Only the first kMaxProblems are kept, but the counters still count every problem, so
    // details() can report the rest as a number.
    auto note = [&](Problem problem) {
        if (out.problems.size() < kMaxProblems) out.problems.push_back(std::move(problem));
    };

    auto visit = [&](const DayScanner::Marker& m) {
        // Lines between markers count as sample lines of the current transform.
        n += m.linesBefore;
        switch (m.kind) {
        case dayformat::LineKind::BlockEnd: {
            ++out.transforms;
            const auto f = dayformat::blockFields(m.line);
            const QString time = f.time ? dayformat::text(f.time->substr(0, kMaxTimeText)) : QString();
            if (!f.tick) {
                // No tick to read: a wrong transform, and no gap can be
                // measured from here to the next block line.
                last = kWrongCount;
                ++out.wrongCounts;
                note({Problem::Kind::Malformed, m.lineNumber, time, n, 0});
                jumps.next(std::nullopt);
                n = 0;
                break;
            }
            // A nonzero result is taken as a gap and stored in milliseconds; a gap and a wrong
            // count can both be noted for the same block line.
            if (const int64_t elapsed = jumps.next(f.tick)) {
                last = kGap;
                ++out.gaps;
                note({Problem::Kind::Gap, m.lineNumber, time, n, elapsed});
            }
            // lastCorrect keeps the latest good count, so TAcqSec shows "512" if the last correct
            // block had 512 lines, even when a later block is wrong.
            if (n == 1024 || n == 512) {
                lastCorrect = n;
            } else {
                last = kWrongCount;
                ++out.wrongCounts;
                note({Problem::Kind::WrongCount, m.lineNumber, time, n, 0});
            }
            n = 0;
            break;
        }
        // Lines before a new recording or after its end do not join the next block's count.
        case dayformat::LineKind::RecordingStart:
        case dayformat::LineKind::RecordingEnd:
            n = 0;
            break;
        default:  // any other "#" line counts like a sample line
            ++n;
            break;
        }
        return true;
    };

    QElapsedTimer since;
    auto paced = [&](int64_t done, int64_t size) {
        // Called at the first read because the timer is not yet valid, then at most once every 50
        // ms; with no callback the check never cancels.
        if (!progress || (since.isValid() && since.elapsed() < 50)) return true;
        since.start();
        return progress(done, size);
    };

    DayScanner scanner;
    switch (scanner.scan(path, true, visit, paced)) {
    case DayScanner::Result::Completed:
    // A stopped scan is judged on the markers visited so far.
    case DayScanner::Result::Stopped:
        break;
    case DayScanner::Result::Cancelled:
        out.status = Status::Cancelled;
        out.message = QStringLiteral("CONTROLLO INTERROTTO");
        return out;
    case DayScanner::Result::Failed:
        out.status = Status::Unreadable;
        out.message = QStringLiteral("ERRORE DI LETTURA: ") + scanner.error();
        return out;
    }

    if (lastCorrect) out.acqSec = QString::number(*lastCorrect);
    // A file with no transform fails even when no error message was written.
    if (out.transforms == 0) {
        // Nothing was checked: an empty or foreign file is no correct day.
        out.status = Status::Errors;
        out.message = kNoTransforms;
    } else if (last.isEmpty()) {
        out.status = Status::Ok;
        out.colour = kGreen;
        out.message = kOk;
    } else {
        out.status = Status::Errors;
        out.message = last;
    }
    return out;
}

QString DataChecker::Outcome::details() const {
    if (problems.empty()) return {};
    QStringList lines;
    lines << QStringLiteral("Trasformate: %1, salti: %2, campionamenti errati: %3")
                 .arg(transforms)
                 .arg(gaps)
                 .arg(wrongCounts);
    for (const Problem& pr : problems) {
        QString where = QStringLiteral("Riga %1").arg(pr.line);
        if (!pr.time.isEmpty()) where += QStringLiteral(" (") + pr.time + u')';
        switch (pr.kind) {
        case Problem::Kind::Gap:
            lines << where + QStringLiteral(": salto di %1 ms").arg(pr.gapMs);
            break;
        case Problem::Kind::WrongCount:
            lines << where + QStringLiteral(": %1 campioni").arg(pr.samples);
            break;
        case Problem::Kind::Malformed:
            lines << where + QStringLiteral(": fine trasformata senza Tick leggibile");
            break;
        }
    }
    // With 8 gaps, 5 wrong counts and 10 problems kept, this adds "... e altri 3".
    const int64_t more = gaps + wrongCounts - int64_t(problems.size());
    if (more > 0) lines << QStringLiteral("... e altri %1").arg(more);
    return lines.join(u'\n');
}
