// The day summary on small day files from the generator: coverage, gaps,
// recordings and index entries, odd blocks and bad lines, the band series
// against the analysis window's power, midnight, and the chunked parallel
// pass against a single chunk.
#include "dayfile/dayindex.h"
#include "dayfile/dayreader.h"
#include "overview/daysummary.h"
#include "spectrum/fft.h"
#include "test_overview_fixture.h"

#include <QFileInfo>
#include <cmath>
#include <cstring>

namespace {

using namespace overviewtest;

constexpr int64_t kHour = 3'600'000;

class DaySummaryTest : public ::testing::Test {
protected:
    TestEnvironment env{QLocale(QLocale::Italian, QLocale::Italy)};
    QString dir = env.dir();
};

// One recording of 60 whole blocks of one second and half a block more.
TEST_F(DaySummaryTest, OneRecordingExactCoverage) {
    const QString path = writeDay(dir, plan(QTime(10, 0, 0), 60.5));
    const DaySummary s = summarizeDay(path);
    ASSERT_EQ(s.outcome, DaySummary::Outcome::Completed) << s.error.toStdString();
    EXPECT_EQ(s.date, QDate(2016, 11, 21));
    EXPECT_EQ(s.rateSource, DaySummary::RateSource::Ticks);
    EXPECT_DOUBLE_EQ(s.sampleRate, 1024.0);
    EXPECT_EQ(s.lines, 1 + 61952 + 60 + 1);
    EXPECT_EQ(s.samples, 61952);
    EXPECT_EQ(s.badLines, 0);
    ASSERT_EQ(s.recordings.size(), 1u);
    const DayRecording& r = s.recordings[0];
    EXPECT_EQ(r.startTime, " 10:00:00");
    EXPECT_EQ(r.endTime, " 10:01:00");
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.blocks, 60);
    EXPECT_EQ(r.usualSize, 1024);
    EXPECT_EQ(r.oddBlocks, 0);
    EXPECT_EQ(r.tailSamples, 512);
    EXPECT_EQ(r.samples, 61952);

    ASSERT_EQ(s.blocks.size(), 60u);
    for (size_t k = 0; k < s.blocks.size(); ++k) {
        const DayBlock& b = s.blocks[k];
        EXPECT_EQ(b.transform, int(k) + 1);
        EXPECT_EQ(b.entry, int(k) + 1);
        EXPECT_EQ(b.endMs, 10 * kHour + (int64_t(k) + 1) * 1000);
        EXPECT_EQ(b.line, 1 + (int64_t(k) + 1) * 1025);
        EXPECT_TRUE(b.transformed && b.inPicture);
    }
    EXPECT_TRUE(s.gaps.empty());
    ASSERT_EQ(s.covered.size(), 1u);
    EXPECT_EQ(s.covered[0].fromMs, 10 * kHour);
    EXPECT_EQ(s.covered[0].toMs, 10 * kHour + 60000);
    EXPECT_EQ(s.coveragePercent, 100.0 * 60000 / 86400000);

    // All 60 blocks have their middle in the minute 10:00, column 600 of 1440.
    const DaySpectrogram& sg = s.spectrogram;
    EXPECT_EQ(sg.columns, 1440);
    EXPECT_EQ(sg.rows, 513);  // one per bin
    for (int c = 0; c < sg.columns; ++c) EXPECT_EQ(sg.column(c) != nullptr, c == 600) << c;
    ASSERT_EQ(sg.blocks.size(), 1u);
    EXPECT_EQ(sg.blocks[0], 60);
}

// A lost link of 600 s, then a new recording an hour later: both gaps, two
// recordings, and index entries one ahead after the end line, where the
// day-file index puts the same blocks.
TEST_F(DaySummaryTest, GapsAndTwoRecordings) {
    daygen::Plan p = plan(QTime(10, 0, 0), 60);
    p.gaps = {{20, 600, false}, {40, 3600, true}};
    const QString path = writeDay(dir, p);
    const DaySummary s = summarizeDay(path);
    ASSERT_EQ(s.outcome, DaySummary::Outcome::Completed);
    ASSERT_EQ(s.gaps.size(), 2u);
    EXPECT_EQ(s.gaps[0].startMs, 10 * kHour + 20000);
    EXPECT_EQ(s.gaps[0].durationMs, 600000);
    EXPECT_EQ(s.gaps[1].startMs, 10 * kHour + 640000);
    EXPECT_EQ(s.gaps[1].durationMs, 3600000);
    EXPECT_EQ(s.coveragePercent, 100.0 * 60000 / 86400000);
    ASSERT_EQ(s.covered.size(), 3u);
    EXPECT_EQ(s.covered[2].fromMs, 11 * kHour + 640000);

    ASSERT_EQ(s.recordings.size(), 2u);
    EXPECT_EQ(s.recordings[0].blocks, 40);
    EXPECT_EQ(s.recordings[0].endTime, " 10:10:40");
    EXPECT_EQ(s.recordings[1].blocks, 20);
    EXPECT_EQ(s.recordings[1].startTime, " 11:10:40");
    EXPECT_EQ(s.recordings[1].line, 1 + 40 * 1025 + 2);

    DayIndex index;
    ASSERT_EQ(index.build(path, {}), DayIndex::Outcome::Completed);
    DayReader reader;
    ASSERT_TRUE(reader.open(path));
    for (const DayBlock& b : s.blocks) {
        EXPECT_EQ(b.recording, b.transform <= 40 ? 0 : 1);
        EXPECT_EQ(b.entry, b.transform <= 40 ? b.transform : b.transform + 1);
        // From the entry on, the analysis reader meets this block's samples
        // and then its block line (the generator numbers blocks from 1).
        ASSERT_TRUE(reader.seek(index.entry(b.entry)));
        std::string_view line;
        int samples = 0;
        while (reader.next(line) && dayformat::classify(line) != dayformat::LineKind::BlockEnd)
            samples += dayformat::classify(line) == dayformat::LineKind::Sample;
        EXPECT_EQ(samples, b.samples);
        EXPECT_TRUE(line.starts_with("#FINE TRASFORMATA " + std::to_string(b.transform) + " ")) << line;
        // Its byte positions hold the same: samples from firstByte, then its
        // block line, which ends at endByte.
        ASSERT_TRUE(reader.seek(b.firstByte));
        samples = 0;
        while (reader.next(line) && dayformat::classify(line) == dayformat::LineKind::Sample) ++samples;
        EXPECT_EQ(samples, b.samples);
        EXPECT_TRUE(line.starts_with("#FINE TRASFORMATA " + std::to_string(b.transform) + " ")) << line;
        EXPECT_EQ(reader.pos(), b.endByte);
    }
}

// Hand-edited lines: a lost sample line (a block of 1023, not transformed),
// a line that is no number, a block line without "Tick", a comment.
TEST_F(DaySummaryTest, OddBlocksAndBadLines) {
    const QString path = writeDay(dir, plan(QTime(10, 0, 0), 6));
    QList<QByteArray> lines = readLines(path);
    const int block1 = lineOf(lines, "#FINE TRASFORMATA 1 ");
    lines.removeAt(block1 + 10);  // a sample of block 2
    const int block2 = lineOf(lines, "#FINE TRASFORMATA 2 ");
    lines.insert(block2 + 5, "abc");
    const int junk = block2 + 6;
    const int block4 = lineOf(lines, "#FINE TRASFORMATA 4 ");
    lines[block4 - 1] = "#FINE TRASFORMATA 4 (10:00:04:0) - Offset :-512";
    lines.insert(block4, "# nota");
    writeLines(path, lines);

    const DaySummary s = summarizeDay(path);
    ASSERT_EQ(s.outcome, DaySummary::Outcome::Completed);
    EXPECT_EQ(s.badLines, 3);
    EXPECT_EQ(s.firstBadLines, (std::vector<int64_t>{junk, block4, block4 + 1}));
    ASSERT_EQ(s.blocks.size(), 6u);
    EXPECT_EQ(s.blocks[1].samples, 1023);
    EXPECT_FALSE(s.blocks[1].transformed);
    EXPECT_TRUE(std::isnan(s.power(1, 0)));
    EXPECT_EQ(s.blocks[2].samples, 1024);  // the junk line is no sample
    EXPECT_TRUE(s.blocks[3].transformed);  // its time still places it
    EXPECT_EQ(s.blocks[3].endMs, 10 * kHour + 4000);
    EXPECT_EQ(s.recordings[0].usualSize, 1024);
    EXPECT_EQ(s.oddBlocks(), 1);
    EXPECT_EQ(s.samples, 6 * 1024 - 1);
}

// The band series holds, for every block, the sums of the power the
// analysis window computes: the plain FFT of the block as read.
TEST_F(DaySummaryTest, BandPowersAreTheAnalysisWindowsPower) {
    const QString path = writeDay(dir, plan(QTime(9, 0, 0), 12));
    // Hand-edited samples with fractions (Italian decimal comma) early in
    // one block and late in another, and a "-0".
    QList<QByteArray> lines = readLines(path);
    const int second = lineOf(lines, "#FINE TRASFORMATA");
    const int fourth = lineOf(lines, "#FINE TRASFORMATA", lineOf(lines, "#FINE TRASFORMATA", second + 1) + 1);
    lines[second + 2] = " 12,5 ";
    lines[fourth - 3] = "-3,25";
    lines[fourth - 2] = "-0";
    writeLines(path, lines);
    DaySummaryOptions options;
    options.bands = {{3, 4}, {0, 1}, {49.5, 52}, {199, 201}, {10, 20}, {500, 600}};
    const DaySummary s = summarizeDay(path, options);
    ASSERT_EQ(s.outcome, DaySummary::Outcome::Completed);
    const auto blocks = referenceBlocks(path);
    ASSERT_EQ(blocks.size(), s.blocks.size());
    const int bins[][2] = {{3, 4}, {0, 1}, {50, 52}, {199, 201}, {10, 20}, {500, 513}};
    for (size_t k = 0; k < blocks.size(); ++k) {
        std::vector<double> re = blocks[k], im(re.size(), 0.0);
        ASSERT_TRUE(fft::transformPlain(re, im, int(re.size())));
        for (size_t b = 0; b < options.bands.size(); ++b) {
            double sum = 0;
            for (int i = bins[b][0]; i < bins[b][1]; ++i) sum += im[size_t(i)] * im[size_t(i)] + re[size_t(i)] * re[size_t(i)];
            EXPECT_EQ(s.power(k, b), sum) << "block " << k << " band " << b;
        }
    }
    // The 50 Hz tone of amplitude 200 dominates its band: (A N / 2)^2 roughly.
    EXPECT_GT(s.power(0, 2), 0.9 * std::pow(200.0 * 1024 / 2, 2));
    EXPECT_LT(s.power(0, 0), 1e-3 * s.power(0, 2));
}

// A recording from 23:59:30 to 00:00:30: the blocks whose middle lies past
// midnight stay out of coverage and picture, and are counted.
TEST_F(DaySummaryTest, RecordingPastMidnight) {
    const QString path = writeDay(dir, plan(QTime(23, 59, 30), 60));
    const DaySummary s = summarizeDay(path);
    ASSERT_EQ(s.outcome, DaySummary::Outcome::Completed);
    ASSERT_EQ(s.blocks.size(), 60u);
    EXPECT_EQ(s.afterMidnight, 30);
    EXPECT_EQ(s.blocks[29].endMs, 24 * kHour);  // stamped 00:00:00, mostly before midnight
    EXPECT_TRUE(s.blocks[29].inPicture);
    EXPECT_FALSE(s.blocks[30].inPicture);
    EXPECT_EQ(s.blocks[59].endMs, 24 * kHour + 30000);
    EXPECT_EQ(s.coveragePercent, 100.0 * 30000 / 86400000);
    EXPECT_EQ(s.spectrogram.blocks.size(), 1u);  // the last minute of the day
    EXPECT_NE(s.spectrogram.column(1439), nullptr);
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Tiny chunks on three threads give what one chunk gives: every block with
// its numbers, times and band powers, the recordings, gaps, bad lines and
// the picture (whose sums only add in another order).
TEST_F(DaySummaryTest, ChunkedPassMatchesOneChunk) {
    daygen::Plan p = plan(QTime(23, 58, 0), 200);
    p.gaps = {{30, 5, false}, {60, 20, true}, {61.5, 3, true}, {100, 600, false}};
    p.blockLength = 512;
    const QString path = writeDay(dir, p);
    QList<QByteArray> lines = readLines(path);
    for (int i = 7; i < lines.size(); i += 4099) lines.insert(i, i % 2 ? "x" : "# nota");
    writeLines(path, lines);

    DaySummaryOptions one;
    one.threads = 1;
    one.columns = 300;
    one.rows = 50;
    DaySummaryOptions many = one;
    many.threads = 3;
    many.chunkBytes = 3000;
    const DaySummary a = summarizeDay(path, one);
    const DaySummary b = summarizeDay(path, many);
    ASSERT_EQ(a.outcome, DaySummary::Outcome::Completed);
    ASSERT_EQ(b.outcome, DaySummary::Outcome::Completed);
    EXPECT_GT(a.afterMidnight, 0);
    EXPECT_GT(a.badLines, 10);
    EXPECT_EQ(a.recordings.size(), 3u);

    ASSERT_EQ(a.blocks.size(), b.blocks.size());
    for (size_t i = 0; i < a.blocks.size(); ++i) {
        const DayBlock &x = a.blocks[i], &y = b.blocks[i];
        EXPECT_TRUE(x.endMs == y.endMs && x.line == y.line && x.samples == y.samples && x.transform == y.transform &&
                    x.entry == y.entry && x.recording == y.recording && x.transformed == y.transformed &&
                    x.inPicture == y.inPicture && x.tick == y.tick && x.firstByte == y.firstByte &&
                    x.endByte == y.endByte)
            << "block " << i;
    }
    EXPECT_TRUE(sameBits(a.bandPower, b.bandPower));
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.badLines, b.badLines);
    EXPECT_EQ(a.firstBadLines, b.firstBadLines);
    EXPECT_EQ(a.afterMidnight, b.afterMidnight);
    ASSERT_EQ(a.recordings.size(), b.recordings.size());
    for (size_t i = 0; i < a.recordings.size(); ++i) {
        const DayRecording &x = a.recordings[i], &y = b.recordings[i];
        EXPECT_TRUE(x.startTime == y.startTime && x.endTime == y.endTime && x.line == y.line && x.blocks == y.blocks &&
                    x.samples == y.samples && x.tailSamples == y.tailSamples && x.usualSize == y.usualSize)
            << "recording " << i;
    }
    ASSERT_EQ(a.gaps.size(), b.gaps.size());
    for (size_t i = 0; i < a.gaps.size(); ++i)
        EXPECT_TRUE(a.gaps[i].startMs == b.gaps[i].startMs && a.gaps[i].durationMs == b.gaps[i].durationMs);
    EXPECT_EQ(a.coveragePercent, b.coveragePercent);
    EXPECT_EQ(a.spectrogram.slot, b.spectrogram.slot);
    EXPECT_EQ(a.spectrogram.blocks, b.spectrogram.blocks);
    EXPECT_EQ(a.spectrogram.peak, b.spectrogram.peak);  // the largest, whatever the order
    EXPECT_EQ(a.tickJumps, b.tickJumps);
    EXPECT_GT(a.tickJumps, 0);
    ASSERT_EQ(a.spectrogram.power.size(), b.spectrogram.power.size());
    for (size_t i = 0; i < a.spectrogram.power.size(); ++i)
        EXPECT_NEAR(a.spectrogram.power[i], b.spectrogram.power[i], 1e-5 * a.spectrogram.power[i]);
}

TEST_F(DaySummaryTest, RateGivenOrFromTheTicks) {
    daygen::Plan p = plan(QTime(8, 0, 0), 40);
    p.signal.sampleRate = 1280;
    const QString path = writeDay(dir, p);
    EXPECT_DOUBLE_EQ(summarizeDay(path).sampleRate, 1280.0);
    DaySummaryOptions given;
    given.sampleRate = 2000;
    const DaySummary s = summarizeDay(path, given);
    EXPECT_EQ(s.rateSource, DaySummary::RateSource::Given);
    EXPECT_DOUBLE_EQ(s.sampleRate, 2000.0);
    EXPECT_EQ(s.startMs(s.blocks[0]), s.blocks[0].endMs - 512);  // 1024 samples at 2000/s
}

TEST_F(DaySummaryTest, UnusableFilesAndCancel) {
    EXPECT_EQ(summarizeDay(dir + "/none.txt").outcome, DaySummary::Outcome::Missing);
    EXPECT_EQ(summarizeDay(dir).outcome, DaySummary::Outcome::Unreadable);
    QFile binary(dir + "/b.txt");
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    binary.close();
    EXPECT_EQ(summarizeDay(binary.fileName()).outcome, DaySummary::Outcome::NotDayFile);
    EXPECT_EQ(summarizeDay(makePlainFile(QTemporaryDir(dir), "empty.txt")).outcome, DaySummary::Outcome::NotDayFile);

    // Progress is asked first with nothing read, then every 50 ms.
    const QString path = writeDay(dir, plan(QTime(8, 0, 0), 30));
    DaySummaryOptions options;
    std::vector<int64_t> done;
    options.progress = [&](int64_t bytes, int64_t size) {
        EXPECT_EQ(size, QFileInfo(path).size());
        done.push_back(bytes);
        return true;
    };
    EXPECT_EQ(summarizeDay(path, options).outcome, DaySummary::Outcome::Completed);
    ASSERT_GE(done.size(), 2u);
    EXPECT_EQ(done.front(), 0);
    EXPECT_EQ(done.back(), QFileInfo(path).size());
    options.progress = [](int64_t, int64_t) { return false; };
    EXPECT_EQ(summarizeDay(path, options).outcome, DaySummary::Outcome::Cancelled);
}

}  // namespace
