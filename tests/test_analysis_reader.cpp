// The analysis window's transform reader on its own, over day files written
// by the recorder's writer: both modes, the marker fields, the end of the
// day, values outside 16 bits, and lines it skips.
#include "analysis/transformreader.h"
#include "test_analysis_fixture.h"
#include "testsupport.h"

#include <QFile>

namespace {

class ReaderTest : public ::testing::Test {
protected:
    TestEnvironment env;
    QString path = env.dir() + "/day.txt";
    std::vector<double> re = std::vector<double>(17001), im = std::vector<double>(17001);
    std::vector<int16_t> c = std::vector<int16_t>(17001);
    TransformReader reader;

    TransformReader::Result read(int n, double offset = 0, bool aligned = false) {
        return reader.CaricaDati(path, {re, im, c}, n, offset, aligned);
    }
};

// Two blocks of 1024 counting 1, 2, 3, ... read 512 at a time: every call
// takes exactly 512 samples, and a block line is consumed, with its time,
// at the start of the call after the one that read its last sample.
TEST_F(ReaderTest, NormalModeTakesNSamplesWhateverTheBlockLines) {
    {
        DayBuilder(path).start(QTime(10, 0, 0)).samples(ramp(1, 1024)).block(1, "10:00:01:0", -225)
            .samples(ramp(1025, 1024)).block(2, "10:00:02:0", -7).end(QTime(10, 0, 2));
    }
    TransformReader::Result r = read(512);
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.samples, 512);
    EXPECT_EQ(r.startTime, " 10:00:00");
    EXPECT_FALSE(r.time.has_value());
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[511], 512);
    EXPECT_EQ(re[511], 512.0);

    r = read(512);
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(c[0], 513);
    EXPECT_FALSE(r.time.has_value());  // the block line follows sample 1024: next call

    r = read(512);
    EXPECT_EQ(r.time, "10:00:01:0");
    EXPECT_EQ(r.offset, "-225");
    EXPECT_EQ(r.blockLines, 1);
    EXPECT_EQ(c[0], 1025);

    read(512);
    r = read(512);  // block 2, the end line, then the end of the file
    EXPECT_EQ(r.time, "10:00:02:0");
    EXPECT_EQ(r.offset, "-7");
    EXPECT_EQ(r.endTime, " 10:00:02");
    EXPECT_TRUE(r.endOfFile);
    EXPECT_EQ(r.samples, 0);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(c[0], 1537);  // the arrays keep the last block

    r = read(512);  // the day starts again
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(c[0], 1);
}

// Aligned: the call returns at the block line after the n-th sample, or at
// the n-th sample when a block line was already met in the call.
TEST_F(ReaderTest, AlignedModeEndsAtTheBlockLine) {
    {
        DayBuilder(path).start(QTime(10, 0, 0)).samples(ramp(1, 1024)).block(1, "10:00:01:0")
            .samples(ramp(1025, 1024)).block(2, "10:00:02:0").samples(ramp(2049, 1024)).block(3, "10:00:03:0");
    }
    TransformReader::Result r = read(512, 0, true);  // 512 kept, 512 dropped, block 1
    EXPECT_EQ(r.samples, 512);
    EXPECT_EQ(r.time, "10:00:01:0");
    EXPECT_EQ(c[511], 512);

    r = read(512, 0, false);  // normal: the first half of block 2
    EXPECT_EQ(c[0], 1025);
    r = read(1024, 0, true);  // rest of block 2, its block line, then 512 of block 3
    EXPECT_EQ(r.samples, 1024);
    EXPECT_EQ(r.time, "10:00:02:0");
    EXPECT_EQ(c[0], 1537);
    EXPECT_EQ(c[1023], 2560);
    r = read(512, 0, true);  // the call goes on where the last one stopped
    EXPECT_EQ(c[0], 2561);
    EXPECT_EQ(r.time, "10:00:03:0");
}

TEST_F(ReaderTest, StartAndEndLinesOfTwoRecordings) {
    {
        DayBuilder(path).start(QTime(10, 0, 0)).fill(1024, 5).block(1, "10:00:01:0").end(QTime(10, 0, 1))
            .start(QTime(11, 0, 0)).fill(1024, 6).block(2, "11:00:01:0").end(QTime(11, 0, 1))
            .start(QTime(12, 0, 0)).fill(10, 7).end(QTime(12, 0, 1)).start(QTime(13, 0, 0)).fill(10, 8).end(QTime(13, 0, 1));
    }
    EXPECT_EQ(read(1024).startTime, " 10:00:00");
    TransformReader::Result r = read(1024);
    EXPECT_EQ(r.time, "10:00:01:0");
    EXPECT_EQ(r.endTime, " 10:00:01");
    EXPECT_EQ(r.startTime, " 11:00:00");
    EXPECT_EQ(c[0], 6);
    r = read(1024);  // two short recordings in one call: the first start line counts
    EXPECT_EQ(r.startTime, " 12:00:00");
    EXPECT_EQ(r.endTime, " 13:00:01");
    EXPECT_EQ(r.samples, 20);
    EXPECT_TRUE(r.endOfFile);
}

// A value outside 16 bits ends the call at its line, held in the real
// array only; the next call goes on after it. Junk lines are counted and
// skipped; a decimal number is read in the user's locale.
TEST_F(ReaderTest, OutOfRangeValuesAndSkippedLines) {
    struct {
        QLocale locale;
        const char* decimal;
        const char* foreign;
    } cases[] = {{QLocale(QLocale::Italian, QLocale::Italy), "2,5", "2.5"}, {QLocale::c(), "2.5", "2,5"}};
    for (const auto& k : cases) {
        QLocale::setDefault(k.locale);
        QFile::remove(path);
        {
            DayBuilder(path).samples({1}).raw("abc").samples({32767, 2}).raw("#nota")
                .raw("#FINE TRASFORMATA 5 Tick 3 senza parentesi").raw(k.decimal).raw(k.foreign).samples({3});
        }
        TransformReader r2;
        auto call = [&] { return r2.CaricaDati(path, {re, im, c}, 4, 1.0, false); };
        TransformReader::Result r = call();
        EXPECT_TRUE(r.outOfRange);
        EXPECT_EQ(r.samples, 1);
        EXPECT_EQ(c[0], 2);
        EXPECT_EQ(re[1], 32768.0);
        EXPECT_EQ(r.skipped, 1);

        r = call();
        EXPECT_FALSE(r.outOfRange);
        EXPECT_EQ(r.skipped, 3);  // the note, the block line without fields, the foreign decimal
        EXPECT_EQ(c[0], 3);
        EXPECT_EQ(c[1], 4);       // 3,5 rounds to the even 4
        EXPECT_EQ(re[1], 3.5);
        EXPECT_EQ(c[2], 4);
        EXPECT_EQ(r.blockLines, 0);
        EXPECT_TRUE(r.endOfFile);
    }
}

TEST_F(ReaderTest, NeverWritesPastTheArraysAndReportsAMissingFile) {
    EXPECT_TRUE(read(1024).missing);
    EXPECT_FALSE(reader.isOpen());
    { DayBuilder(path).fill(40, 9); }
    std::vector<double> r(12, -1.0), i(12, -1.0);
    std::vector<int16_t> s(12, -1);
    const auto res = reader.CaricaDati(path, {std::span(r).first(10), std::span(i).first(10), std::span(s).first(10)},
                                       16384, 0, false);
    EXPECT_EQ(res.samples, 9);  // one entry stays one past the block
    for (size_t k = 9; k < 12; ++k) {
        EXPECT_EQ(s[k], -1);
        EXPECT_EQ(r[k], -1.0);
    }
}

}  // namespace
