/*
 * Builds a DaySummary for one day file. It checks that the file exists, opens and is not binary,
 * then probes the first blocks for the sample rate and the usual block length and chooses the
 * spectrogram rows. It then cuts the file at boundaries from dayChunkStarts and reads the pieces
 * in parallel with readChunks. mergeChunks folds the results into the summary. The reader is
 * closed before the workers start, and the workers' band cells are moved out of the results before
 * the merge. The DaySummary members derive block start times, total the odd blocks and find the
 * block at a time.
 */
#include "overview/daysummary.h"

#include "dayfile/daychunks.h"
#include "dayfile/dayformat.h"
#include "dayfile/dayreader.h"
#include "overview/blockspectrum.h"
#include "overview/daychunk.h"
#include "overview/daymerge.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <thread>

namespace {

using dayformat::LineKind;

struct Head {
    double rate = 0;        // from the ticks, 0 when they tell nothing
    int32_t blockLength = 0;  // most frequent among the first blocks, 0 without blocks
};

// The first few hundred blocks tell the sample rate: their samples over
// the ticks between their block lines, leaving out the pairs of block lines
// that hold a gap or a new recording.
Head probeHead(DayReader& reader) {
    // Probing stops after 512 block lines or once the reader passes 8 MiB, whichever comes first.
    constexpr int kBlocks = 512;
    constexpr int64_t kBytes = 8 << 20;
    struct Pair { int64_t samples, ms; };
    std::vector<Pair> pairs;
    std::map<int64_t, int> lengths;
    int64_t n = 0;
    bool haveTick = false;
    uint32_t lastTick = 0;
    int blocks = 0;
    reader.seek(0);
    std::string_view line;
    // nextIntegers takes a run of integer sample lines in bulk; when it returns a count, the loop
    // adds it and tries again before reading a single line.
    int32_t run[1024];
    while (blocks < kBlocks && reader.pos() < kBytes) {
        if (const size_t got = reader.nextIntegers(run, std::size(run), INT32_MIN, INT32_MAX)) {
            n += int64_t(got);
            continue;
        }
        if (!reader.next(line)) break;
        // A truncated line is skipped without resetting the sample count or the tick pairing.
        if (reader.truncated()) continue;  // a bad line, like any unreadable one
        const LineKind kind = dayformat::classify(line);
        if (kind == LineKind::Sample) {
            n += dayformat::parseNumber(line) ? 1 : 0;
        } else if (kind == LineKind::BlockEnd) {
            ++blocks;
            ++lengths[n];
            const auto f = dayformat::blockFields(line);
            // The counter is 32-bit and wraps.
            if (f.tick && haveTick) pairs.push_back({n, int32_t(uint32_t(*f.tick) - lastTick)});
            haveTick = f.tick.has_value();
            if (f.tick) lastTick = uint32_t(*f.tick);
            n = 0;
        } else if (kind != LineKind::Comment) {
            haveTick = false;
            n = 0;
        }
    }
    Head head;
    // This picks the most frequent length; on a tie, max_element keeps the first maximum, which is
    // the shortest length because std::map is sorted.
    if (!lengths.empty())
        head.blockLength = int32_t(std::max_element(lengths.begin(), lengths.end(), [](auto& a, auto& b) {
                                       return a.second < b.second;
                                   })->first);
    if (pairs.empty()) return head;
    // Milliseconds per sample, typically; a pair far slower holds a gap.
    std::vector<double> perSample;
    for (const Pair& p : pairs)
        if (p.samples > 0 && p.ms > 0) perSample.push_back(double(p.ms) / double(p.samples));
    if (perSample.empty()) return head;
    // This is the median milliseconds per sample over pairs with positive samples and ticks.
    std::nth_element(perSample.begin(), perSample.begin() + perSample.size() / 2, perSample.end());
    const double typical = perSample[perSample.size() / 2];
    int64_t samples = 0, ms = 0;
    for (const Pair& p : pairs) {
        // A pair is dropped when it took longer than the typical rate allows plus kGapMs. At 1024
        // Hz, 1024 samples expect 1000 ms, so the limit is 2800 ms.
        if (p.ms <= 0 || p.ms > p.samples * typical + DaySummary::kGapMs) continue;
        samples += p.samples;
        ms += p.ms;
    }
    // The rate comes from the kept pairs together: 10240 samples over 10000 ms gives 1024 per
    // second.
    if (samples > 0 && ms > 0) head.rate = double(samples) * 1000.0 / double(ms);
    return head;
}

bool looksBinary(const QString& path) {
    QFile f(path);
    // A NUL byte in the first 64 KiB marks the file as binary; a file that fails to open counts as
    // not binary.
    return f.open(QIODevice::ReadOnly) && f.read(64 * 1024).contains('\0');
}

}  // namespace

DaySummary summarizeDay(const QString& path, const DaySummaryOptions& options) {
    DaySummary s;
    s.path = path;
    s.bands = options.bands;
    auto stop = [&](DaySummary::Outcome o, const QString& why) {
        s.outcome = o;
        s.error = why;
        return s;
    };
    const QFileInfo info(path);
    if (!info.exists()) return stop(DaySummary::Outcome::Missing, QStringLiteral("file inesistente"));
    DayReader reader;
    if (!reader.open(path)) return stop(DaySummary::Outcome::Unreadable, reader.error());
    if (looksBinary(path))
        return stop(DaySummary::Outcome::NotDayFile, QStringLiteral("file binario, non è un file giornaliero"));

    const Head head = probeHead(reader);
    // The rate given by the caller wins over the tick estimate; with neither, 1024 is used and
    // rateSource stays Default.
    if (options.sampleRate > 0) {
        s.sampleRate = options.sampleRate;
        s.rateSource = DaySummary::RateSource::Given;
    } else if (head.rate > 0) {
        s.sampleRate = head.rate;
        s.rateSource = DaySummary::RateSource::Ticks;
    } else {
        s.sampleRate = 1024;  // the analysis window's own default
    }
    // A probed length that cannot be transformed falls back to 1024, including 0 when no block was
    // seen.
    s.blockLength = BlockSpectrum::transformable(head.blockLength) ? head.blockLength : 1024;
    // One row per bin up to twice the rows asked for: then a block adds its
    // powers to its column as they are.
    const int bins = s.blockLength / 2 + 1;
    // For example, a block length of 1024 gives 513 bins, and 513 ≤ 2 × 512, so there is one row
    // per bin. A length of 4096 gives 2049 bins, more than 1024, so the 512 rows asked for are
    // used.
    const int rows = bins <= 2 * std::max(options.rows, 1) ? bins : std::max(options.rows, 1);

    const int64_t size = reader.fileSize();
    unsigned threads = options.threads > 0 ? unsigned(options.threads) : std::max(1u, std::thread::hardware_concurrency());
    // With 8 threads and a 1 GiB file, 1 GiB / 64 gives 16 MiB chunks; the clamp keeps them
    // between 4 and 64 MiB.
    const int64_t chunkBytes = options.chunkBytes > 0
                                   ? options.chunkBytes
                                   : std::clamp<int64_t>(size / (int64_t(threads) * 8), 4 << 20, 64 << 20);
    const std::vector<int64_t> starts = dayChunkStarts(reader, size, chunkBytes);
    reader.close();
    const size_t chunks = starts.size() - 1;

    // Calling progress before reading lets a cancellation already pending stop before any work is
    // done.
    if (options.progress && !options.progress(0, size))
        return stop(DaySummary::Outcome::Cancelled, QStringLiteral("lettura annullata"));
    std::vector<ChunkJob> jobs;
    for (size_t c = 0; c < chunks; ++c)
        jobs.push_back({path, starts[c], starts[c + 1], s.sampleRate, s.bands, options.columns, rows});
    std::vector<ChunkResult> results = readChunks(std::move(jobs), threads, size, options.progress);
    // readChunks returning fewer results than jobs is taken as a cancelled reading.
    if (results.size() != chunks) return stop(DaySummary::Outcome::Cancelled, QStringLiteral("lettura annullata"));
    for (const ChunkResult& r : results)
        if (r.failed) return stop(DaySummary::Outcome::Unreadable, r.error);
    if (options.progress) options.progress(size, size);

    // The workers' CSV cells, taken before the merge frees the results.
    size_t chunkBlocks = 0;
    for (ChunkResult& r : results) {
        chunkBlocks += r.cells.ends.size();
        s.bandCells.push_back(std::move(r.cells));
    }
    mergeChunks(s, results, options.columns, rows);
    // If the cells do not cover exactly the merged blocks, they are discarded, and the CSV then
    // comes from bandPower.
    if (chunkBlocks != s.blocks.size()) s.bandCells.clear();
    // A file with no samples, no blocks and no recordings is rejected as not a day file.
    if (s.samples == 0 && s.blocks.empty() && s.recordings.empty())
        return stop(DaySummary::Outcome::NotDayFile, QStringLiteral("nessuna riga di dati: non è un file giornaliero"));
    return s;
}

int64_t DaySummary::startMs(const DayBlock& b) const {
    // Start is end minus duration, rounded to whole ms; for an untimed block (endMs −1) the result
    // is negative.
    return b.endMs - int64_t(std::llround(seconds(b.samples) * 1000.0));
}

int64_t DaySummary::oddBlocks() const {
    int64_t n = 0;
    for (const DayRecording& r : recordings) n += r.oddBlocks;
    return n;
}

// Returns at once the first timed block containing ms. Otherwise it returns the block whose middle
// is nearest to ms within [fromMs, toMs); on a tie it keeps the earlier block, because the
// comparison is strict.
int64_t DaySummary::blockAt(int64_t ms, int64_t fromMs, int64_t toMs) const {
    int64_t best = -1;
    int64_t bestDistance = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const DayBlock& b = blocks[i];
        if (b.endMs < 0) continue;
        const int64_t start = startMs(b);
        if (start <= ms && ms < b.endMs) return int64_t(i);
        const int64_t mid = (start + b.endMs) / 2;
        if (mid < fromMs || mid >= toMs) continue;
        const int64_t d = std::abs(mid - ms);
        if (best < 0 || d < bestDistance) best = int64_t(i), bestDistance = d;
    }
    return best;
}
