/*
 * Writes a plan's simulated readings into a day file through DayFileWriter. It writes a start
 * line, then each reading plus the offset clamped to 16 bits, a block line after every blockLength
 * samples, and a closing end line. Line times come from the sample index over the rate plus the
 * gap seconds passed so far. Gaps, taken in order of position, add their length to that clock, and
 * a restart gap also ends the recording and starts a new one.
 */
#include "daygen/daygenerator.h"

#include "dayfile/dayfilewriter.h"
#include "base/numbers.h"

#include <algorithm>
#include <cmath>

namespace daygen {

namespace {
QString stamp(const QDateTime& t) {
    // Appends hundredths of a second, so 457 ms gives ":45".
    return num::longTime(t.time()) + u':' + QString::number(t.time().msec() / 10);
}
}  // namespace

bool write(const QString& path, const Plan& plan, Written* written, QString* error) {
    Written w;
    DayFileWriter out;
    auto fail = [&] {
        if (error) *error = out.error();
        if (written) *written = w;
        return false;
    };
    if (!out.open(path)) return fail();

    boardsim::PacketSource source(plan.signal);
    const double rate = plan.signal.sampleRate;
    // Counts samples, not seconds: 60 s at 1280 per second gives 76800.
    const int64_t total = int64_t(std::llround(plan.seconds * rate));
    std::vector<Gap> gaps = plan.gaps;
    std::sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return a.at < b.at; });
    size_t nextGap = 0;
    double skipped = 0;  // seconds of gaps so far
    int32_t block = plan.firstBlock;
    int pos = 0;         // samples in the current block
    const QString offsetText = QString::number(plan.offset);
    auto wall = [&](int64_t i) { return double(i) / rate + skipped; };
    auto when = [&](int64_t i) { return plan.start.addMSecs(int64_t(std::llround(wall(i) * 1000.0))); };

    out.addLine(dayfile::startLine(when(0)));
    w.recordings = 1;
    for (int64_t i = 0; i < total; ++i) {
        // A gap applies once the sample index reaches at × rate; a gap placed at or beyond the
        // total never takes effect.
        while (nextGap < gaps.size() && double(i) >= gaps[nextGap].at * rate) {
            const Gap& g = gaps[nextGap++];
            if (g.newRecording) {
                out.addLine(dayfile::endLine(when(i)));
                skipped += g.seconds;
                out.addLine(dayfile::startLine(when(i)));
                ++w.recordings;
                // Samples already written into the unfinished block get no block line of their
                // own.
                pos = 0;  // a new recording opens a new block
            } else {
                skipped += g.seconds;
            }
        }
        const int v = std::clamp(source.nextReading() + plan.offset, -32768, 32767);
        out.addSample(int16_t(v));
        ++w.samples;
        if (++pos == plan.blockLength) {
            pos = 0;
            // This is the millisecond counter at the block's end: with 1024 samples at 1280 per
            // second and no gaps, 1000000 + 800 = 1000800.
            const uint32_t tick = plan.startTick + uint32_t(std::llround(wall(i + 1) * 1000.0));
            out.addLine(dayfile::blockLine(block++, int32_t(tick), stamp(when(i + 1)), offsetText));
            ++w.blocks;
            // Flushing beyond 1 MiB keeps the buffer bounded on long days.
            if (out.pendingBytes() > (1 << 20) && !out.flush()) return fail();
        }
    }
    out.addLine(dayfile::endLine(when(total)));
    if (!out.close()) return fail();
    if (written) *written = w;
    return true;
}

}  // namespace daygen
