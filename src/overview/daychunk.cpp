/*
 * Reads one byte range of a day file line by line, gathering samples into the block in progress
 * until a block line closes it. At that point the block is transformed if its length allows, its
 * band powers and CSV cells are stored, and its spectrum is added to one of two per-day pictures.
 * ChunkReader holds all per-chunk state: the block in progress, the running line and midnight
 * counts, and the position after the last marker. run() drives the private handlers, which fill
 * one ChunkResult. readChunks runs readers on worker threads while the calling thread polls
 * progress, and PictureMerge sums chunk pictures column by column and turns them into means.
 */
#include "overview/daychunk.h"

#include "dayfile/dayformat.h"
#include "dayfile/dayreader.h"
#include "dayfile/daytime.h"
#include "overview/bandcsv.h"
#include "overview/blockspectrum.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace {

using dayformat::LineKind;

// Accepts the 16-bit signed range and nothing outside it; fractions inside it pass, so 12.5 is a
// sample and 32767.5 is not.
bool isSample(double v) { return v >= -32768.0 && v <= 32767.0; }

// One per job and used once. Members are initialised in declaration order, and several of them
// read job_ or spectrum_, which are declared first.
class ChunkReader {
public:
    explicit ChunkReader(const ChunkJob& job)
        : job_(job), spectrum_(job.sampleRate, job.bands, job.rows) {
        // Each of the two pictures gets one slot per column, with -1 meaning that column has no
        // sums yet; a negative column count gives no slots.
        for (ChunkPicture& p : r_.pictures) p.slot.assign(size_t(std::max(job.columns, 0)), -1);
    }

    ChunkResult run() {
        DayReader reader;
        // An open or seek failure returns at once with the reader's error and an otherwise empty
        // result.
        if (!reader.open(job_.path) || !reader.seek(job_.from, job_.to)) return failed(reader);
        // Progress is reported as the difference from this position, so only this chunk's bytes
        // reach the shared tally.
        reported_ = job_.from;
        // Room for a block every 4 KiB (the recorder's take about 7): no
        // copying as they grow, and pages never written cost no memory.
        const size_t blocks = size_t(std::max<int64_t>(job_.to - job_.from, 0) / 4096) + 16;
        r_.blocks.reserve(blocks);
        r_.bandPower.reserve(blocks * job_.bands.size());
        // About 24 characters per band cell, plus 2 per block.
        r_.cells.text.reserve(blocks * (job_.bands.size() * 24 + 2));
        r_.cells.ends.reserve(blocks);
        for (;;) {
            // Runs of sample lines as the recorder writes them. Samples
            // beyond the longest transformed block are counted, not kept.
            for (;;) {
                // Once the block holds capacity_ samples, room is zero and the fast path reads
                // into overflow_. Those samples still raise n_, so the block's length stays true
                // and transformable later rejects it.
                const size_t room = n_ < capacity_ ? size_t(capacity_ - n_) : 0;
                // nextIntegers takes a run of in-range whole-number sample lines into whichever
                // buffer holds the block. After the block has gone to fractions, whole numbers are
                // written into the doubles too.
                const size_t got = room == 0 ? reader.nextIntegers(overflow_.data(), overflow_.size(), -32768, 32767)
                                   : fractions_ ? reader.nextIntegers(spectrum_.fractions() + n_, room, -32768, 32767)
                                                : reader.nextIntegers(samples_ + n_, room, -32768, 32767);
                // Zero means the next line is not a plain whole sample, so the general path below
                // classifies it.
                if (got == 0) break;
                // Each sample is one line, so the line and sample counts rise together.
                line_ += int64_t(got);
                n_ += int64_t(got);
            }
            std::string_view text;
            // Both the end of the range and a read error stop the loop; reader.failed() tells them
            // apart afterwards.
            if (!reader.next(text)) break;
            ++line_;
            // A truncated line counts as bad without being classified.
            if (reader.truncated()) {
                bad();
            } else {
                switch (dayformat::classify(text)) {
                case LineKind::Sample:
                    // The general path also accepts fractions. An unparsable or out-of-range
                    // number is a bad line and does not lengthen the block.
                    if (const auto d = dayformat::parseNumber(text); d && isSample(*d)) {
                        if (n_ < capacity_) keep(*d);
                        ++n_;
                    } else {
                        bad();
                    }
                    break;
                // pos() is the position after this line, which becomes the next block's firstByte.
                case LineKind::BlockEnd: endBlock(text, reader.pos()); break;
                case LineKind::RecordingStart: event(true, text, reader.pos()); break;
                case LineKind::RecordingEnd: event(false, text, reader.pos()); break;
                case LineKind::Comment: bad(); break;
                }
            }
            // Only lines through this general path are counted, so progress and cancellation are
            // checked every 64 such lines. Runs read by the fast path add nothing to the count.
            if ((++slowLines_ & 63) == 0 && !report(reader.pos())) {
                // A cancelled result is returned as it stands, partly filled.
                r_.cancelled = true;
                return std::move(r_);
            }
        }
        if (reader.failed()) return failed(reader);
        // The final report adds the bytes after the last check, so the shared tally reaches the
        // chunk's full length.
        report(reader.pos());
        // Samples after the last marker line join the chunk's count here. Their number is passed
        // on as trailingSamples so the merge can give them to a recording.
        settle();
        r_.trailingSamples = n_;
        r_.lines = line_;
        return std::move(r_);
    }

private:
    ChunkResult failed(const DayReader& reader) {
        r_.failed = true;
        r_.error = reader.error();
        return std::move(r_);
    }

    // A sample read by the general path: whole numbers (but -0) stay whole,
    // a fraction moves the block to doubles.
    void keep(double d) {
        // -0 counts as a fraction so that its sign survives in the doubles. For example, 3.0 stays
        // whole, while -0.0 and 2.5 move the block.
        const bool whole = d == std::trunc(d) && !(d == 0 && std::signbit(d));
        if (!fractions_ && whole) {
            samples_[n_] = int32_t(d);
            return;
        }
        // On the first fraction, the whole samples kept so far are copied to the doubles, so the
        // whole block lives in one buffer from then on.
        if (!fractions_) spectrum_.toFractions(int(n_));
        fractions_ = true;
        spectrum_.fractions()[n_] = d;
    }

    // The samples of the block in progress join the chunk's count when the
    // block ends, so that sample lines need no counter of their own.
    void settle() {
        // Callers reset n_ afterwards, except at the end of run(), where the block in progress is
        // left as trailing samples.
        r_.samples += n_;
        if (!started_ && n_ > 0) r_.dataBeforeStart = true;
    }

    void bad() {
        ++r_.badLines;
        // Bad line numbers are local to the chunk, and only the first kListed are kept; the count
        // covers all of them.
        if (r_.firstBadLines.size() < DaySummary::kListed) r_.firstBadLines.push_back(line_);
    }

    bool report(int64_t pos) {
        // The tally is only added to, so relaxed order is enough. A true return means the shared
        // cancel flag is not set.
        if (job_.bytesDone) job_.bytesDone->fetch_add(pos - reported_, std::memory_order_relaxed);
        reported_ = pos;
        return !(job_.cancel && job_.cancel->load(std::memory_order_relaxed));
    }

    // A start or end line cuts the block in progress: its samples become the event's cutSamples
    // rather than a block, and the next block begins after this line.
    void event(bool start, std::string_view text, int64_t next) {
        settle();
        markerEnd_ = next;
        const auto time = dayformat::markerTime(text);
        // A missing or invalid time is a bad line, but the event is still recorded, with an empty
        // time.
        if (!time || !dayformat::timeOfDayMs(*time)) bad();
        ChunkEvent e;
        e.start = start;
        e.time = dayformat::text(time.value_or(std::string_view()));
        e.text = dayformat::text(text);
        e.line = line_;
        e.cutSamples = n_;
        // The merge uses this count to place the event among the chunk's blocks.
        e.blocksBefore = int32_t(r_.blocks.size());
        r_.events.push_back(std::move(e));
        if (start)
            started_ = true;
        else if (!started_)
            r_.dataBeforeStart = true;
        n_ = 0;
        fractions_ = false;
    }

    void endBlock(std::string_view text, int64_t next) {
        settle();
        if (!started_) r_.dataBeforeStart = true;
        const dayformat::BlockFields f = dayformat::blockFields(text);
        // The stamp is -1 when the line has no time or an unreadable one; a missing tick is a bad
        // line as well.
        const int64_t stamp = f.time ? dayformat::stampMs(*f.time).value_or(-1) : -1;
        if (!f.tick || stamp < 0) bad();

        ChunkBlock b;
        b.line = line_;
        // n_ also counts dropped samples, so it is clamped to fit the 32-bit field.
        b.samples = int32_t(std::min<int64_t>(n_, std::numeric_limits<int32_t>::max()));
        b.tick = f.tick;
        b.firstByte = markerEnd_;
        b.endByte = next;
        markerEnd_ = next;
        if (stamp >= 0) {
            // lastTime_ starts at -1, so the chunk's first timed block never counts as passing
            // midnight; day_ counts midnights from it.
            if (passedMidnight(lastTime_, stamp)) ++day_;
            lastTime_ = stamp;
            b.timeMs = stamp;
        }
        b.day = day_;

        const size_t bands = job_.bands.size();
        const size_t at = r_.bandPower.size();
        // Every block gets a row of NaN band powers, which a transform overwrites, so bandPower
        // stays blocks × bands in block order.
        r_.bandPower.resize(at + bands, std::numeric_limits<double>::quiet_NaN());
        const int n = int(n_);
        // The length is checked as int64 before the cast to int; transform can still fail and
        // leave the row NaN.
        if (BlockSpectrum::transformable(n_) && spectrum_.transform(n, fractions_)) {
            b.transformed = true;
            spectrum_.bandPowers(n, r_.bandPower.data() + at);
            // The end is counted on the chunk's own day scale: stamp 00:00:05 with day_ = 1 gives
            // kDayMs + 5000 ms.
            if (stamp >= 0) b.pictureDay = addToPicture(stamp + day_ * DaySummary::kDayMs, n);
        }
        // The CSV's cells are written here, by the worker, not in a serial
        // pass after the summary.
        if (!cellsDropped_) {
            // Untransformed blocks get cells too, told apart by the transformed flag, so there is
            // one end per block.
            appendBandCells(r_.cells.text, r_.bandPower.data() + at, bands, b.transformed);
            r_.cells.ends.push_back(uint32_t(r_.cells.text.size()));
            // Beyond what the ends can hold the CSV is made from bandPower.
            if (r_.cells.text.size() > std::numeric_limits<uint32_t>::max() / 2) {
                cellsDropped_ = true;
                r_.cells = {};
            }
        }
        r_.blocks.push_back(b);
        n_ = 0;
        fractions_ = false;
    }

    // The block goes into every column its time span touches, on the day
    // of its middle (a block stamped 00:00:00 lies mostly before midnight).
    int8_t addToPicture(int64_t endMs, int n) {
        // The block's length in ms. For example, 1024 samples at 1024 per second is 1000 ms, so a
        // block ending at endMs = 200 has its middle at -300 and lies on day -1.
        const double length = 1000.0 * n / job_.sampleRate;
        const double mid = double(endMs) - length / 2;
        const int64_t day = int64_t(std::floor(mid / double(DaySummary::kDayMs)));
        // Only day -1 (the day before the chunk's first timed block) and day 0 have pictures,
        // stored in pictures[0] and pictures[1].
        if (job_.columns <= 0 || day < -1 || day > 0) return ChunkBlock::kNoPicture;
        // The times are taken relative to the block's day, so for day -1 an end of 200 ms becomes
        // kDayMs + 200.
        const double end = double(endMs - day * DaySummary::kDayMs), start = end - length;
        const double from = double(job_.fromMs), span = double(job_.toMs - job_.fromMs);
        // A zero or NaN span, or a block wholly outside [fromMs, toMs), is left out.
        if (!(span > 0) || end <= from || start >= from + span) return ChunkBlock::kNoPicture;
        // With 1440 columns over a whole day, each column is 60000 ms. A block from 59500 to 60500
        // ms gives first = floor(0.99) = 0 and last = ceil(1.008) - 1 = 1, so it touches both
        // columns.
        const int first = std::clamp(int(std::floor((start - from) * job_.columns / span)), 0, job_.columns - 1);
        const int last = std::clamp(int(std::ceil((end - from) * job_.columns / span)) - 1, first, job_.columns - 1);
        ChunkPicture& p = r_.pictures[day + 1];
        for (int c = first; c <= last; ++c) {
            int32_t& slot = p.slot[size_t(c)];
            // On a column's first touch, a row of zeroed sums and peaks is appended, and its
            // offset becomes the slot.
            if (slot < 0) {
                slot = int32_t(p.sums.size());
                p.sums.resize(p.sums.size() + size_t(job_.rows), 0.0);
                p.peaks.resize(p.sums.size(), 0.0f);
                p.counts.push_back(0);
            }
            spectrum_.addRows(n, p.sums.data() + slot, p.peaks.data() + slot);
            // Slots are multiples of rows, so slot / rows is the kept column's ordinal in counts.
            ++p.counts[size_t(slot / job_.rows)];
        }
        return int8_t(day);
    }

    const ChunkJob& job_;
    BlockSpectrum spectrum_;
    // Valid because spectrum_ is declared, and so built, before this member.
    int32_t* const samples_ = spectrum_.samples();  // the block in progress
    bool fractions_ = false;                         // it is in spectrum_.fractions() instead
    bool cellsDropped_ = false;
    const int64_t capacity_ = BlockSpectrum::capacity();
    // The fast path reads at most this many samples at a time once the block is full.
    std::vector<int32_t> overflow_ = std::vector<int32_t>(4096);  // samples beyond capacity_, dropped
    ChunkResult r_;
    int64_t line_ = 0;
    int64_t n_ = 0;        // samples of the block in progress
    int64_t lastTime_ = -1;
    // Starts at the chunk's first byte, which by the chunk's rule follows a marker line or is the
    // file start.
    int64_t markerEnd_ = job_.from;  // the line after the last marker line
    int32_t day_ = 0;
    bool started_ = false;
    int64_t slowLines_ = 0;
    int64_t reported_ = 0;
};

}  // namespace

// A fresh reader per call, so no state passes between jobs.
ChunkResult readChunk(const ChunkJob& job) { return ChunkReader(job).run(); }

std::vector<ChunkResult> readChunks(std::vector<ChunkJob> jobs, unsigned threads, int64_t totalBytes,
                                    const std::function<bool(int64_t, int64_t)>& progress) {
    // Between one thread and one per job; with no jobs it is still one.
    threads = unsigned(std::clamp<size_t>(threads, 1, std::max<size_t>(jobs.size(), 1)));
    std::atomic<bool> cancel{false};
    std::atomic<int64_t> bytesDone{0};
    std::atomic<size_t> next{0};
    std::vector<ChunkResult> results(jobs.size());
    // The jobs point to these locals, which stay valid because every worker is joined before the
    // function returns.
    for (ChunkJob& job : jobs) {
        job.cancel = &cancel;
        job.bytesDone = &bytesDone;
    }
    std::mutex m;
    std::condition_variable cv;
    unsigned finished = 0;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            // Workers take job indices from the shared counter until the jobs run out or cancel is
            // set. Each result goes to its own slot, so no lock is needed.
            for (size_t c; (c = next.fetch_add(1)) < jobs.size() && !cancel.load();) results[c] = readChunk(jobs[c]);
            // finished is changed under the mutex so that the waiting predicate sees it.
            std::lock_guard lock(m);
            ++finished;
            cv.notify_all();
        });
    }
    for (;;) {
        std::unique_lock lock(m);
        // Wakes on a notify or every 50 ms, and leaves once every worker has finished.
        if (cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished == threads; })) break;
        lock.unlock();
        // progress runs without the lock, so workers can still report finishing meanwhile.
        if (progress && !progress(bytesDone.load(), totalBytes)) cancel = true;
    }
    for (std::thread& w : workers) w.join();
    // Once cancelled, finished results are discarded too.
    if (cancel) return {};
    return results;
}

PictureMerge::PictureMerge(int columns, int rows, int64_t fromMs, int64_t toMs) {
    picture_.columns = columns;
    picture_.rows = rows;
    picture_.fromMs = fromMs;
    picture_.toMs = toMs;
    // One slot per column, -1 until some chunk adds that column.
    picture_.slot.assign(size_t(std::max(columns, 0)), -1);
}

// Columns beyond either slot list are ignored. Sums add up, peaks take the maximum and block
// counts add up, so the order of the chunks affects only where the slots sit.
void PictureMerge::add(const ChunkPicture& cp) {
    const size_t rows = size_t(picture_.rows);
    for (size_t col = 0; col < cp.slot.size() && col < picture_.slot.size(); ++col) {
        const int32_t from = cp.slot[col];
        if (from < 0) continue;
        int32_t& to = picture_.slot[col];
        if (to < 0) {
            // New columns are appended in the order chunks bring them, and finish() puts them back
            // in column order.
            to = int32_t(sums_.size());
            sums_.resize(sums_.size() + rows, 0.0);
            picture_.peak.resize(sums_.size(), 0.0f);
            picture_.blocks.push_back(0);
        }
        for (size_t r = 0; r < rows; ++r) {
            sums_[size_t(to) + r] += cp.sums[size_t(from) + r];
            float& peak = picture_.peak[size_t(to) + r];
            peak = std::max(peak, cp.peaks[size_t(from) + r]);
        }
        picture_.blocks[size_t(to) / rows] += cp.counts[size_t(from) / rows];
    }
}

// Each kept column's row sums, which are sums of per-block row means, are divided by the column's
// block count to give the mean over its blocks. Each slot is rewritten to the column's new offset,
// and sums_ is released.
DaySpectrogram PictureMerge::finish() {
    // Slots in column order, so that the summary is the same however the
    // file was split (the chunks fill them in the order they come).
    const size_t rows = size_t(std::max(picture_.rows, 1));
    std::vector<float> power, peak;
    std::vector<int32_t> blocks;
    power.reserve(sums_.size());
    peak.reserve(sums_.size());
    for (int32_t& at : picture_.slot) {
        if (at < 0) continue;
        const size_t from = size_t(at);
        const int32_t count = picture_.blocks[from / rows];
        at = int32_t(power.size());
        for (size_t r = 0; r < rows; ++r) {
            power.push_back(float(sums_[from + r] / count));
            peak.push_back(picture_.peak[from + r]);
        }
        blocks.push_back(count);
    }
    picture_.power = std::move(power);
    picture_.peak = std::move(peak);
    picture_.blocks = std::move(blocks);
    sums_ = {};
    return std::move(picture_);
}
