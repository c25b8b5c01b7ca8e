#include "overview/daychunk.h"

#include "dayfile/dayformat.h"
#include "dayfile/dayreader.h"
#include "dayfile/daytime.h"
#include "overview/blockspectrum.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using dayformat::LineKind;

bool isSample(double v) { return v >= -32768.0 && v <= 32767.0; }

class ChunkReader {
public:
    explicit ChunkReader(const ChunkJob& job)
        : job_(job), spectrum_(job.sampleRate, job.bands, job.rows) {
        for (ChunkPicture& p : r_.pictures) p.slot.assign(size_t(std::max(job.columns, 0)), -1);
    }

    ChunkResult run() {
        DayReader reader;
        if (!reader.open(job_.path) || !reader.seek(job_.from, job_.to)) return failed(reader);
        reported_ = job_.from;
        for (;;) {
            // Runs of sample lines as the recorder writes them. Samples
            // beyond the longest transformed block are counted, not kept.
            for (;;) {
                const bool room = n_ < capacity_;
                const size_t got = room ? reader.nextIntegers(samples_ + n_, size_t(capacity_ - n_), -32768, 32767)
                                        : reader.nextIntegers(overflow_.data(), overflow_.size(), -32768, 32767);
                if (got == 0) break;
                line_ += int64_t(got);
                n_ += int64_t(got);
            }
            std::string_view text;
            if (!reader.next(text)) break;
            ++line_;
            if (reader.truncated()) {
                bad();
            } else {
                switch (dayformat::classify(text)) {
                case LineKind::Sample:
                    if (const auto d = dayformat::parseNumber(text); d && isSample(*d)) {
                        if (n_ < capacity_) samples_[n_] = *d;
                        ++n_;
                    } else {
                        bad();
                    }
                    break;
                case LineKind::BlockEnd: endBlock(text); break;
                case LineKind::RecordingStart: event(true, text); break;
                case LineKind::RecordingEnd: event(false, text); break;
                case LineKind::Comment: bad(); break;
                }
            }
            if ((++slowLines_ & 63) == 0 && !report(reader.pos())) {
                r_.cancelled = true;
                return std::move(r_);
            }
        }
        if (reader.failed()) return failed(reader);
        report(reader.pos());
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

    // The samples of the block in progress join the chunk's count when the
    // block ends, so that sample lines need no counter of their own.
    void settle() {
        r_.samples += n_;
        if (!started_ && n_ > 0) r_.dataBeforeStart = true;
    }

    void bad() {
        ++r_.badLines;
        if (r_.firstBadLines.size() < DaySummary::kListed) r_.firstBadLines.push_back(line_);
    }

    bool report(int64_t pos) {
        if (job_.bytesDone) job_.bytesDone->fetch_add(pos - reported_, std::memory_order_relaxed);
        reported_ = pos;
        return !(job_.cancel && job_.cancel->load(std::memory_order_relaxed));
    }

    void event(bool start, std::string_view text) {
        settle();
        const auto time = dayformat::markerTime(text);
        if (!time || !dayformat::timeOfDayMs(*time)) bad();
        ChunkEvent e;
        e.start = start;
        e.time = dayformat::text(time.value_or(std::string_view()));
        e.text = dayformat::text(text);
        e.line = line_;
        e.cutSamples = n_;
        e.blocksBefore = int32_t(r_.blocks.size());
        r_.events.push_back(std::move(e));
        if (start)
            started_ = true;
        else if (!started_)
            r_.dataBeforeStart = true;
        n_ = 0;
    }

    void endBlock(std::string_view text) {
        settle();
        if (!started_) r_.dataBeforeStart = true;
        const dayformat::BlockFields f = dayformat::blockFields(text);
        const int64_t stamp = f.time ? dayformat::stampMs(*f.time).value_or(-1) : -1;
        if (!f.tick || stamp < 0) bad();

        ChunkBlock b;
        b.line = line_;
        b.samples = int32_t(std::min<int64_t>(n_, std::numeric_limits<int32_t>::max()));
        if (stamp >= 0) {
            if (passedMidnight(lastTime_, stamp)) ++day_;
            lastTime_ = stamp;
            b.timeMs = stamp;
        }
        b.day = day_;

        const size_t bands = job_.bands.size();
        const size_t at = r_.bandPower.size();
        r_.bandPower.resize(at + bands, std::numeric_limits<double>::quiet_NaN());
        const int n = int(n_);
        if (BlockSpectrum::transformable(n_) && spectrum_.transform(n)) {
            b.transformed = true;
            spectrum_.bandPowers(n, r_.bandPower.data() + at);
            if (stamp >= 0) b.pictureDay = addToPicture(stamp + day_ * DaySummary::kDayMs, n);
        }
        r_.blocks.push_back(b);
        n_ = 0;
    }

    // The block goes into the column of its middle, on the day of its
    // middle (a block stamped 00:00:00 lies mostly before midnight).
    int8_t addToPicture(int64_t endMs, int n) {
        const double mid = double(endMs) - 500.0 * n / job_.sampleRate;
        const int64_t day = int64_t(std::floor(mid / double(DaySummary::kDayMs)));
        if (job_.columns <= 0 || day < -1 || day > 0) return ChunkBlock::kNoPicture;
        const double inDay = mid - double(day * DaySummary::kDayMs);
        const int c = std::clamp(int(inDay * job_.columns / double(DaySummary::kDayMs)), 0, job_.columns - 1);
        ChunkPicture& p = r_.pictures[day + 1];
        int32_t& slot = p.slot[size_t(c)];
        if (slot < 0) {
            slot = int32_t(p.sums.size());
            p.sums.resize(p.sums.size() + size_t(job_.rows), 0.0);
            p.counts.push_back(0);
        }
        spectrum_.addRowMeans(n, p.sums.data() + slot);
        ++p.counts[size_t(slot / job_.rows)];
        return int8_t(day);
    }

    const ChunkJob& job_;
    BlockSpectrum spectrum_;
    double* const samples_ = spectrum_.samples();  // the block in progress
    const int64_t capacity_ = BlockSpectrum::capacity();
    std::vector<int32_t> overflow_ = std::vector<int32_t>(4096);  // samples beyond capacity_, dropped
    ChunkResult r_;
    int64_t line_ = 0;
    int64_t n_ = 0;        // samples of the block in progress
    int64_t lastTime_ = -1;
    int32_t day_ = 0;
    bool started_ = false;
    int64_t slowLines_ = 0;
    int64_t reported_ = 0;
};

}  // namespace

ChunkResult readChunk(const ChunkJob& job) { return ChunkReader(job).run(); }
