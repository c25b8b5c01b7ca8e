#include "overview/daystretch.h"

#include "overview/daychunk.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <thread>

namespace {

// The piece read holds the blocks the summary found there: the file is
// still the one summarised (a file replaced or rewritten since would put
// other lines at those bytes).
bool sameBlocks(const DaySummary& s, size_t first, size_t count, const ChunkResult& r) {
    if (r.blocks.size() != count || first + count > s.blocks.size()) return false;
    for (size_t k = 0; k < r.blocks.size(); ++k) {
        const DayBlock& b = s.blocks[first + k];
        const ChunkBlock& c = r.blocks[k];
        if (b.samples != c.samples || b.tick != c.tick || b.endByte != c.endByte) return false;
    }
    return true;
}

}  // namespace

int64_t shortestStretchMs(const DaySummary& s, int columns) {
    const double blockMs = 1000.0 * s.seconds(std::max(s.blockLength, 1));
    return std::max<int64_t>(1000, int64_t(std::ceil(blockMs * std::max(columns, 1))));
}

DayStretch readDayStretch(const DaySummary& s, int64_t fromMs, int64_t toMs, int columns,
                          const DayStretchOptions& options) {
    DayStretch out;
    const DaySpectrogram& day = s.spectrogram;
    // The blocks whose span touches the stretch, as the summary placed them.
    size_t first = s.blocks.size(), last = 0;
    for (size_t i = 0; i < s.blocks.size(); ++i) {
        const DayBlock& b = s.blocks[i];
        if (!b.inPicture || b.endMs <= fromMs || s.startMs(b) >= toMs) continue;
        first = std::min(first, i);
        last = i;
    }
    out.picture.columns = columns;
    out.picture.rows = day.rows;
    out.picture.fromMs = fromMs;
    out.picture.toMs = toMs;
    out.picture.slot.assign(size_t(std::max(columns, 0)), -1);
    if (first > last || columns <= 0 || toMs <= fromMs) {
        out.outcome = DayStretch::Outcome::Empty;
        return out;
    }

    const unsigned threads = options.threads > 0 ? unsigned(options.threads)
                                                 : std::max(1u, std::thread::hardware_concurrency());
    const int64_t from = s.blocks[first].firstByte, to = s.blocks[last].endByte;
    // A few pieces per thread, each starting where a block's samples begin.
    const int64_t piece = std::max<int64_t>((to - from) / (int64_t(threads) * 4), 1 << 20);
    std::vector<ChunkJob> jobs;
    std::vector<int64_t> dayOf;  // the file's day of each piece's first block
    std::vector<size_t> firstOf, countOf;
    for (size_t i = first; i <= last;) {
        size_t j = i;
        while (j < last && s.blocks[j + 1].firstByte - s.blocks[i].firstByte < piece) ++j;
        ChunkJob job{s.path, s.blocks[i].firstByte, s.blocks[j].endByte, s.sampleRate, {}, columns, day.rows,
                     fromMs, toMs};
        jobs.push_back(std::move(job));
        // The piece counts midnights from its first timed block: that
        // block's day in the file tells which of its pictures is this day.
        int64_t d = -1;
        for (size_t k = i; k <= j && d < 0; ++k)
            if (s.blocks[k].endMs >= 0) d = s.blocks[k].endMs / DaySummary::kDayMs;
        dayOf.push_back(d);
        firstOf.push_back(i);
        countOf.push_back(j - i + 1);
        i = j + 1;
    }
    std::vector<ChunkResult> results = readChunks(std::move(jobs), threads, to - from, options.progress);
    if (results.empty()) {
        out.outcome = DayStretch::Outcome::Cancelled;
        return out;
    }
    PictureMerge merge(columns, day.rows, fromMs, toMs);
    for (size_t k = 0; k < results.size(); ++k) {
        if (results[k].failed || !sameBlocks(s, firstOf[k], countOf[k], results[k])) {
            out.outcome = DayStretch::Outcome::Failed;
            out.error = results[k].failed && !results[k].error.isEmpty()
                            ? results[k].error
                            : QStringLiteral("il file è cambiato, rileggere la giornata");
            return out;
        }
        if (dayOf[k] == 0 || dayOf[k] == 1) merge.add(results[k].pictures[1 - dayOf[k]]);
        results[k] = ChunkResult();
    }
    out.picture = merge.finish();
    return out;
}
