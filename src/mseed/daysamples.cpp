/*
 * Reads a whole day file in byte ranges on several threads, then stitches the pieces back in file
 * order. Each ChunkReader opens its own reader and collects its range's samples as 16-bit values,
 * its start, end and block lines as marks, and its bad-line counts, all positioned relative to the
 * chunk. readDaySamples hands chunks out through an atomic counter, shifts each chunk's positions
 * by the samples and lines of the chunks before it, and groups the marks into recordings. Workers
 * poll the shared cancel flag and add to the shared byte counter from DaySamplesOptions. copy
 * reads samples back across chunk boundaries through chunkFirst.
 */
#include "mseed/daysamples.h"

#include "dayfile/daychunks.h"
#include "dayfile/dayformat.h"
#include "dayfile/dayreader.h"
#include "dayfile/daytime.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

using dayformat::LineKind;
// At most this many bad-line numbers are kept, both per chunk and for the whole file.
constexpr size_t kListed = 10;

// A non-sample line of a chunk; samplesBefore places it among the chunk's samples so the merge can
// turn it into a file sample index, and a stampMs of -1 means no usable time.
struct Mark {
    LineKind kind = LineKind::BlockEnd;
    int64_t samplesBefore = 0;  // in the chunk
    std::optional<uint32_t> tick;
    int32_t stampMs = -1;
    QString text;  // start and end lines
};

// firstBadLines holds line numbers counted from 1 within the chunk, shifted to file line numbers
// only at the merge.
struct ChunkResult {
    bool failed = false;
    QString error;
    SampleChunk samples;
    std::vector<Mark> marks;
    int64_t lines = 0;
    int64_t badLines = 0;
    std::vector<int64_t> firstBadLines;  // in the chunk
};

class ChunkReader {
public:
    ChunkReader(const QString& path, int64_t from, int64_t to, const DaySamplesOptions& o)
        : path_(path), from_(from), to_(to), o_(o) {}

    // Alternates two paths: nextIntegers fills the buffer with consecutive in-range integer sample
    // lines as fast as it can, and when it yields nothing the next line is read as text and
    // classified. The chunk ends when next fails, at the end of the range or on a read error, and
    // only the latter turns into a failed result.
    ChunkResult run() {
        DayReader reader;
        if (!reader.open(path_) || !reader.seek(from_, to_)) return failed(reader);
        // Sample lines are 5 to 8 bytes: room for the usual ones at once.
        grow((to_ - from_) / 5 + 1024);
        // Initial capacity is one sample per 5 bytes plus slack, so a 64 MiB chunk starts with
        // about 13.4 million samples and rarely grows. reported is the reader position last added
        // to bytesDone, so only the increment is ever added.
        int64_t reported = from_;
        int64_t slow = 0;
        SampleChunk& s = r_.samples;
        for (;;) {
            for (;;) {
                // The buffer doubles when full, so nextIntegers always gets room for at least one
                // sample.
                if (s.count == s.capacity) grow(s.capacity * 2);
                const size_t got = reader.nextIntegers(s.data.get() + s.count, size_t(s.capacity - s.count), -32768, 32767);
                // Nothing taken means the next line is not a plain integer within 16 bits, or the
                // chunk is over; either way the text path decides.
                if (got == 0) break;
                s.count += int64_t(got);
                r_.lines += int64_t(got);
            }
            std::string_view text;
            if (!reader.next(text)) break;
            ++r_.lines;
            // A truncated line is bad whatever it holds, so it never becomes a sample or a mark.
            if (reader.truncated()) {
                bad();
            } else {
                switch (const LineKind kind = dayformat::classify(text)) {
                case LineKind::Sample: sample(text); break;
                case LineKind::BlockEnd: block(text); break;
                case LineKind::RecordingStart:
                case LineKind::RecordingEnd: event(kind, text); break;
                // Comment lines are counted among the bad lines.
                case LineKind::Comment: bad(); break;
                }
            }
            // Every 64 text lines, progress is published and cancellation checked; a cancelled
            // chunk returns what it has, and readDaySamples discards it because it checks the flag
            // again after joining.
            if ((++slow & 63) == 0) {
                if (o_.bytesDone) o_.bytesDone->fetch_add(reader.pos() - reported, std::memory_order_relaxed);
                reported = reader.pos();
                if (o_.cancel && o_.cancel->load(std::memory_order_relaxed)) return std::move(r_);
            }
        }
        // Only a read error fails the chunk; reaching the end of the range is the normal exit.
        if (reader.failed()) return failed(reader);
        if (o_.bytesDone) o_.bytesDone->fetch_add(reader.pos() - reported, std::memory_order_relaxed);
        return std::move(r_);
    }

private:
    ChunkResult failed(const DayReader& reader) {
        r_.failed = true;
        r_.error = reader.error();
        return std::move(r_);
    }

    // Copies the first count samples into a fresh buffer of the new capacity; callers only ever
    // pass a larger one.
    void grow(int64_t capacity) {
        SampleChunk& s = r_.samples;
        // Not zeroed: pages never written are never taken from the system.
        std::unique_ptr<int16_t[]> more(new int16_t[size_t(capacity)]);
        if (s.count > 0) std::memcpy(more.get(), s.data.get(), size_t(s.count) * sizeof(int16_t));
        s.data = std::move(more);
        s.capacity = capacity;
    }

    void bad() {
        ++r_.badLines;
        // The number recorded is r_.lines after its increment, so line numbers are 1-based within
        // the chunk.
        if (r_.firstBadLines.size() < kListed) r_.firstBadLines.push_back(r_.lines);
    }

    // A sample line off the fast path: any number the readers accept, cut
    // to a whole number as they do, within the 16 bits the recorder writes.
    void sample(std::string_view text) {
        // The value is cut toward zero before the range test: "12.9" gives 12, "-3.7" gives -3,
        // while "40000" or an unparsable line (NaN fails both comparisons) is counted bad.
        const auto d = dayformat::parseNumber(text);
        const double v = d ? std::trunc(*d) : NAN;
        if (!(v >= -32768 && v <= 32767)) {
            bad();
            return;
        }
        SampleChunk& s = r_.samples;
        if (s.count == s.capacity) grow(s.capacity * 2);
        s.data[size_t(s.count++)] = int16_t(v);
    }

    // The block mark is kept even when its tick or its clock time is missing or unreadable; the
    // line is then also counted bad.
    void block(std::string_view text) {
        const dayformat::BlockFields f = dayformat::blockFields(text);
        Mark m;
        m.kind = LineKind::BlockEnd;
        m.samplesBefore = r_.samples.count;
        // The tick is narrowed to 32 bits.
        if (f.tick) m.tick = uint32_t(*f.tick);
        if (f.time) m.stampMs = dayformat::stampMs(*f.time).value_or(-1);
        if (!m.tick || m.stampMs < 0) bad();
        r_.marks.push_back(std::move(m));
    }

    // Start and end lines keep their text so the merge can take a start line's date from it; the
    // time is stored as milliseconds of the day.
    void event(LineKind kind, std::string_view text) {
        Mark m;
        m.kind = kind;
        m.samplesBefore = r_.samples.count;
        m.text = dayformat::text(text);
        const auto time = dayformat::markerTime(text);
        m.stampMs = time ? dayformat::timeOfDayMs(*time).value_or(-1) : -1;
        if (m.stampMs < 0) bad();
        r_.marks.push_back(std::move(m));
    }

    QString path_;
    int64_t from_, to_;
    const DaySamplesOptions& o_;
    ChunkResult r_;
};

}  // namespace

// upper_bound finds the last chunk whose first sample is not after from; with chunkFirst {0, 100,
// 250} and from 120 it lands on chunk 1 at offset 20. Each following chunk is then read from its
// start, because from has advanced exactly to its first sample, and samples widen from 16 to 32
// bits.
void DaySamples::copy(int64_t from, int64_t n, int32_t* out) const {
    auto c = size_t(std::upper_bound(chunkFirst.begin(), chunkFirst.end(), from) - chunkFirst.begin()) - 1;
    while (n > 0 && c < chunks.size()) {
        const int64_t at = from - chunkFirst[c];
        // A chunk with no samples gives take 0 and is simply passed over.
        const int64_t take = std::min(n, chunks[c].count - at);
        const int16_t* src = chunks[c].data.get() + at;
        for (int64_t i = 0; i < take; ++i) out[i] = src[i];
        out += take, from += take, n -= take;
        ++c;
    }
}

DaySamples readDaySamples(const QString& path, const DaySamplesOptions& options) {
    DaySamples d;
    if (!QFileInfo(path).isFile()) {
        d.error = QStringLiteral("file inesistente");
        return d;
    }
    DayReader reader;
    if (!reader.open(path)) {
        d.error = reader.error();
        return d;
    }
    const int64_t size = reader.fileSize();
    // Defaults to one thread per hardware thread, at least one.
    unsigned threads = options.threads > 0 ? unsigned(options.threads) : std::max(1u, std::thread::hardware_concurrency());
    // By default the file is split into about eight chunks per thread, held between 4 and 64 MiB:
    // a 1 GiB file on 8 threads gives 16 MiB chunks.
    const int64_t chunkBytes = options.chunkBytes > 0 ? options.chunkBytes
                                                     : std::clamp<int64_t>(size / (int64_t(threads) * 8), 4 << 20, 64 << 20);
    const std::vector<int64_t> starts = dayChunkStarts(reader, size, chunkBytes);
    reader.close();
    // starts holds one boundary more than there are chunks, since chunk c spans starts[c] to
    // starts[c + 1].
    const size_t chunks = starts.size() - 1;
    std::vector<ChunkResult> results(chunks);
    // The shared counter gives each chunk index to exactly one worker, and only that worker writes
    // results[c], so the vector needs no lock.
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    // Never more workers than chunks.
    for (unsigned t = 0; t < std::min<size_t>(threads, chunks); ++t)
        workers.emplace_back([&] {
            for (size_t c; (c = next.fetch_add(1)) < chunks;) {
                // Cancellation only stops workers from taking new chunks; a chunk in progress
                // stops at its own check.
                if (options.cancel && options.cancel->load()) break;
                results[c] = ChunkReader(path, starts[c], starts[c + 1], options).run();
            }
        });
    for (std::thread& w : workers) w.join();
    // Checked after every worker has joined, so partial results are dropped whole.
    if (options.cancel && options.cancel->load()) {
        d.cancelled = true;
        d.error = QStringLiteral("esportazione annullata");
        return d;
    }
    // The first failed chunk in file order gives the error.
    for (const ChunkResult& r : results)
        if (r.failed) {
            d.error = r.error;
            return d;
        }

    // Recordings in file order: a start line opens one, an end line closes
    // it; samples and block lines outside any open one make one of their own.
    int64_t lastClose = 0;
    // lastClose is the file sample where the last recording was closed; samples after it that
    // belong to no recording start a recording of their own there.
    bool open = false;
    // Ends the open recording at `at`; with none open, the samples since lastClose become an
    // untitled recording, but only if there is at least one. An end line at sample 500 with
    // nothing open since 0 gives a recording of samples 0 to 499.
    auto close = [&](int64_t at) {
        if (open) {
            d.recordings.back().marks.samples = at - d.recordings.back().firstSample;
        } else if (at > lastClose) {
            DaySamples::Recording r;
            r.firstSample = lastClose;
            r.marks.date = options.fileDate;
            r.marks.samples = at - lastClose;
            d.recordings.push_back(std::move(r));
        }
        open = false;
        lastClose = at;
    };
    for (ChunkResult& r : results) {
        // Samples of all earlier chunks, so first + samplesBefore is the mark's index in the whole
        // file.
        const int64_t first = d.samples;
        for (Mark& m : r.marks) {
            const int64_t at = first + m.samplesBefore;
            if (m.kind == LineKind::BlockEnd) {
                // A block line with nothing open opens a recording at lastClose, dated from the
                // file name and without a start time.
                if (!open) {
                    DaySamples::Recording rec;
                    rec.firstSample = lastClose;
                    rec.marks.date = options.fileDate;
                    d.recordings.push_back(std::move(rec));
                    open = true;
                }
                DaySamples::Recording& rec = d.recordings.back();
                // Block positions are stored relative to the recording's first sample.
                rec.marks.blocks.push_back({at - rec.firstSample, m.tick, m.stampMs});
                continue;
            }
            // A start or end line closes the current recording at its sample; a start line then
            // opens the next one at that same index.
            close(at);
            if (m.kind == LineKind::RecordingStart) {
                DaySamples::Recording rec;
                rec.firstSample = at;
                const QDate date = dayformat::markerDate(m.text);
                // The start line's own date wins; the file-name date is only a fallback.
                rec.marks.date = date.isValid() ? date : options.fileDate;
                rec.marks.startMs = m.stampMs;
                d.recordings.push_back(std::move(rec));
                open = true;
            }
        }
        // Chunk-relative line numbers become file line numbers by adding the lines of all earlier
        // chunks, and only the first ten overall are kept.
        for (int64_t bad : r.firstBadLines)
            if (d.firstBadLines.size() < kListed) d.firstBadLines.push_back(d.lines + bad);
        d.badLines += r.badLines;
        d.lines += r.lines;
        d.chunkFirst.push_back(first);
        d.samples += r.samples.count;
        d.chunks.push_back(std::move(r.samples));
        // Frees the chunk's marks now; its samples have already been moved into d.
        r = ChunkResult();
    }
    // Closes whatever is open at the end of the file.
    close(d.samples);
    // Recordings with no samples, such as a start line followed directly by an end line, are
    // dropped.
    std::erase_if(d.recordings, [](const DaySamples::Recording& r) { return r.marks.samples <= 0; });
    d.ok = true;
    return d;
}
