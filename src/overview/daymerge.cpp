/*
 * Joins the per-chunk results into one DaySummary in file order. Chunk-local line numbers,
 * midnight counts and picture days become file-wide ones, and start and end events are placed
 * between the blocks to build the recordings. Once every block is in, timeline derives gaps and
 * covered stretches from block times, and usualSizes finds each recording's most frequent block
 * length. mergeChunks reads s.path for the date.
 */
#include "overview/daymerge.h"

#include "dayfile/tickgaps.h"
#include "dayfile/dayformat.h"
#include "dayfile/daytime.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace {

// Gaps and the covered stretches. Consecutive blocks whose hole is at most
// kGapMs count as one covered stretch: the recorder stamps its blocks when
// its receive timer runs, so block times jitter by up to half a second.
void timeline(DaySummary& s) {
    // Walks the timed blocks in file order, comparing each block's start with the previous block's
    // end.
    std::vector<DaySpan> runs;
    bool open = false;
    int64_t prevEnd = 0;
    for (const DayBlock& b : s.blocks) {
        if (b.endMs < 0) continue;
        const int64_t start = s.startMs(b);
        if (open) {
            const int64_t hole = start - prevEnd;
            if (hole > DaySummary::kGapMs) {
                // A gap is kept only if it begins before the end of the day; a hole after midnight
                // is not listed.
                if (prevEnd < DaySummary::kDayMs) s.gaps.push_back({prevEnd, hole});
                open = false;
            } else if (b.endMs < prevEnd - DaySummary::kGapMs) {
                open = false;  // the clock went back: a stretch of its own
            }
        }
        if (open) {
            // Taking the maximum means an out-of-order block cannot shorten the run.
            runs.back().toMs = std::max(runs.back().toMs, b.endMs);
        } else {
            runs.push_back({start, b.endMs});
            open = true;
        }
        prevEnd = b.endMs;
    }
    for (DaySpan& r : runs) {
        // Runs are clipped to the day, and runs left empty are dropped.
        r.fromMs = std::max<int64_t>(r.fromMs, 0);
        r.toMs = std::min(r.toMs, DaySummary::kDayMs);
    }
    std::erase_if(runs, [](const DaySpan& r) { return r.toMs <= r.fromMs; });
    // After sorting by start, overlapping or touching runs are joined, so no time is counted
    // twice.
    std::sort(runs.begin(), runs.end(), [](const DaySpan& a, const DaySpan& b) { return a.fromMs < b.fromMs; });
    int64_t covered = 0;
    for (const DaySpan& r : runs) {
        if (!s.covered.empty() && r.fromMs <= s.covered.back().toMs)
            s.covered.back().toMs = std::max(s.covered.back().toMs, r.toMs);
        else
            s.covered.push_back(r);
    }
    for (const DaySpan& r : s.covered) covered += r.toMs - r.fromMs;
    // For example, 12 hours covered gives 50.
    s.coveragePercent = 100.0 * double(covered) / double(DaySummary::kDayMs);
}

// std::map orders lengths, and the strict comparison keeps the first maximum, so a tie goes to the
// shorter length. A recording with no blocks keeps its usualSize and gets 0 odd blocks.
void usualSizes(DaySummary& s) {
    std::vector<std::map<int32_t, int64_t>> lengths(s.recordings.size());
    for (const DayBlock& b : s.blocks) ++lengths[size_t(b.recording)][b.samples];
    for (size_t r = 0; r < s.recordings.size(); ++r) {
        DayRecording& rec = s.recordings[r];
        int64_t most = 0;
        for (const auto& [length, count] : lengths[r])
            if (count > most) most = count, rec.usualSize = length;
        rec.oddBlocks = rec.blocks - most;
    }
}

}  // namespace

// A name that matches the pattern but gives an invalid date, such as month 13, falls back to the
// first start line.
QDate dayFileDate(const QString& path, const QString& firstStartLine) {
    static const QRegularExpression name(QStringLiteral("^TERRAVIGIL(\\d{4})-(\\d{1,2})-(\\d{1,2})\\.txt$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = name.match(QFileInfo(path).fileName());
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid()) return d;
    }
    return dayformat::markerDate(firstStartLine);
}

void mergeChunks(DaySummary& s, std::vector<ChunkResult>& chunks, int columns, int rows) {
    // A recording without a start line holds whatever comes before the first one.
    bool implicit = false;
    // An implicit recording exists when any chunk, up to and including the first one with a start
    // line, has data before its own start.
    for (const ChunkResult& c : chunks) {
        implicit = implicit || c.dataBeforeStart;
        if (std::any_of(c.events.begin(), c.events.end(), [](const ChunkEvent& e) { return e.start; })) break;
    }
    if (implicit) s.recordings.emplace_back();

    PictureMerge picture(columns, rows, 0, DaySummary::kDayMs);
    TickGaps jumps;

    int64_t lines = 0, starts = 0, ends = 0;
    int64_t lastTime = -1, day = 0;
    QString firstStart;
    // Index of the recording in progress. Example: with an implicit recording and 2 starts seen,
    // it is 2; with none and 0 starts, it is clamped to 0.
    auto current = [&] { return std::max<int64_t>(0, (implicit ? 1 : 0) + starts - 1); };

    for (ChunkResult& c : chunks) {
        size_t e = 0;
        // Events up to (not including) the chunk's block k.
        auto eventsUntil = [&](size_t k) {
            // An event with blocksBefore <= k comes before block k. The index e persists, so each
            // event is handled once.
            for (; e < c.events.size() && size_t(c.events[e].blocksBefore) <= k; ++e) {
                const ChunkEvent& ev = c.events[e];
                if (!s.recordings.empty()) {
                    // The cut samples belong to the recording in progress before the event changes
                    // it. With no recording yet, they are charged to none.
                    DayRecording& cut = s.recordings[size_t(current())];
                    cut.tailSamples += ev.cutSamples;
                    cut.samples += ev.cutSamples;
                }
                if (ev.start) {
                    ++starts;
                    DayRecording r;
                    r.line = lines + ev.line;
                    r.startTime = ev.time;
                    if (firstStart.isEmpty()) firstStart = ev.text;
                    s.recordings.push_back(r);
                } else {
                    ++ends;
                    s.recordings[size_t(current())].endTime = ev.time;
                }
            }
        };
        // chunkDay is the file's day count minus the chunk's own at its first timed block.
        // Example: a chunk whose first timed block is on file day 1 with cb.day 0 gets chunkDay 1.
        int64_t chunkDay = -1;  // the file's day count at the chunk's first timed block
        for (size_t k = 0; k < c.blocks.size(); ++k) {
            eventsUntil(k);
            const ChunkBlock& cb = c.blocks[k];
            DayBlock b;
            b.line = lines + cb.line;
            b.samples = cb.samples;
            // One-based block number.
            b.transform = int32_t(s.blocks.size() + 1);
            // Example: after one start line, 10 blocks and one end line, the next block's entry is
            // 1 + 10 + 1 = 12.
            b.entry = int32_t((starts > 0 ? 1 : 0) + int64_t(s.blocks.size()) + ends);
            b.recording = int32_t(current());
            b.transformed = cb.transformed;
            b.tick = cb.tick;
            b.firstByte = cb.firstByte;
            b.endByte = cb.endByte;
            // Counts blocks for which the tick tracker reports a positive jump; untimed blocks are
            // included.
            if (jumps.next(cb.tick) > 0) ++s.tickJumps;
            if (cb.timeMs >= 0) {
                if (passedMidnight(lastTime, cb.timeMs)) ++day;
                lastTime = cb.timeMs;
                // The file's day count is kept across chunks, so times after midnight run past
                // kDayMs.
                b.endMs = cb.timeMs + day * DaySummary::kDayMs;
                if (chunkDay < 0) chunkDay = day - cb.day;
                // Start plus end at least 2 × kDayMs means the block's middle is at or after
                // midnight.
                if (s.startMs(b) + b.endMs >= 2 * DaySummary::kDayMs) ++s.afterMidnight;
            } else {
                ++s.untimed;
            }
            // The block is in the picture when its chunk picture day maps to the file's day 0. For
            // example, chunkDay 1 with pictureDay -1 gives 0.
            b.inPicture = cb.pictureDay != ChunkBlock::kNoPicture && chunkDay + cb.pictureDay == 0;
            DayRecording& rec = s.recordings[size_t(b.recording)];
            ++rec.blocks;
            rec.samples += b.samples;
            s.blocks.push_back(b);
        }
        // Events after the chunk's last block.
        eventsUntil(c.blocks.size());
        if (!s.recordings.empty()) {
            DayRecording& rec = s.recordings[size_t(current())];
            rec.tailSamples += c.trailingSamples;
            rec.samples += c.trailingSamples;
        }
        s.bandPower.insert(s.bandPower.end(), c.bandPower.begin(), c.bandPower.end());
        for (int64_t bad : c.firstBadLines)
            if (s.firstBadLines.size() < DaySummary::kListed) s.firstBadLines.push_back(lines + bad);
        s.badLines += c.badLines;
        s.samples += c.samples;
        lines += c.lines;

        // The chunk's picture of the file's day, if it has one.
        if (chunkDay == 0 || chunkDay == 1) picture.add(c.pictures[1 - chunkDay]);
        c = ChunkResult();  // its memory goes now, not at the end of the merge
    }
    s.lines = lines;
    s.spectrogram = picture.finish();

    s.date = dayFileDate(s.path, firstStart);
    // These run last because they need every block and recording.
    timeline(s);
    usualSizes(s);
}
