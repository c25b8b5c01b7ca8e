// The sample buffer: positions and blocks, the block-end sequence, the
// automatic offset, sample rate, gains and the recording hooks.
#include "signal/appstate.h"
#include "signal/samplebuffer.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

// Records what the buffer asks of the main window, in order.
struct FakeHost : FunctionGenerator::Host {
    // Log of host callbacks in the order they arrive, one tag each, such as "generate" or
    // "offset=-100"; tests compare the whole list, so any step added, dropped or moved in the
    // block end shows up.
    QStringList calls;
    // Every value passed to recordSample, in arrival order, so tests can count samples and read
    // the last one.
    std::vector<int16_t> samples;
    QStringList lines;
    // Starts as a number so the automatic offset can act; one test sets text that is not a number
    // to show that the buffer then waits.
    QString offset = QStringLiteral("0");
    // Holds the last sample-rate text shown; a test puts "x" here to prove that no later block
    // wrote it.
    QString rate = QStringLiteral("0");

    void recordSample(int16_t v) override { samples.push_back(v); }
    // Logs to both lists, so the block line's place in the block-end sequence can be checked as
    // well as its text.
    void recordLine(const QString& l) override { lines << l; calls << QStringLiteral("line"); }
    void runGenerate() override { calls << QStringLiteral("generate"); }
    void runTransform() override {
        calls << QStringLiteral("transform");
        // Lets a test act while the block end is still in progress, between "transform" and the
        // steps after it.
        if (duringTransform) duringTransform();
    }
    QString offsetText() const override { return offset; }
    // Stores the new text, so later offsetText reads see it, and also logs it with its value.
    void setOffsetText(const QString& t) override { offset = t; calls << QStringLiteral("offset=") + t; }
    void showSampleRate(const QString& t) override { rate = t; calls << QStringLiteral("rate=") + t; }
    // Off by default, so the sequence tests see no "begun" or "ended" entries unless they ask for
    // them.
    bool traceScopes = false;
    void blockBegun() override { if (traceScopes) calls << QStringLiteral("begun"); }
    void blockEnded() override { if (traceScopes) calls << QStringLiteral("ended"); }
    // Runs inside the transform, as a click handled at the cycle's event point would.
    std::function<void()> duringTransform;
};

class SampleBuffer : public ::testing::Test {
protected:
    TestEnvironment env;
    AppState state;
    FakeHost host;
    // Refers to the object Segnale() returns; SetUp attaches it to this fixture's state and host
    // before any sample is fed.
    FunctionGenerator& buf = Segnale();

    void SetUp() override {
        buf.attach(&state, &host);
        // Every test starts from a 1024-sample block; setNsamples refuses lengths outside 1..4000,
        // as BlockLengthOutsideTheArrayIsRefused shows.
        ASSERT_TRUE(buf.setNsamples(1024));
    }
    // Feeds count equal samples, one InserisciDatoSeriale call each; the value defaults to 0.
    void feed(int count, int16_t value = 0) {
        for (int i = 0; i < count; ++i) buf.InserisciDatoSeriale(value);
    }
};

// A block fills indices 1..nsamples. The 1024th sample lands at index 1024 and ends the block; the
// next sample goes back to index 1, so index 0 is never written.
TEST_F(SampleBuffer, BlockCompletesAtNsamplesAndWrapsToOne) {
    feed(1023, 7);
    // One sample short of the block, nothing has happened: no transform is counted and the host
    // has heard nothing.
    EXPECT_EQ(buf.ContaTrasformate, 0);
    EXPECT_TRUE(host.calls.isEmpty());
    buf.InserisciDatoSeriale(9);
    EXPECT_EQ(buf.ContaTrasformate, 1);
    // After the block end the position stays at 1024; it moves back to 1 only when the next sample
    // arrives.
    EXPECT_EQ(buf.PosSeriale, 1024);
    EXPECT_EQ(buf.ValoriCampioni[1024], 9);
    buf.InserisciDatoSeriale(5);
    EXPECT_EQ(buf.PosSeriale, 1);
    EXPECT_EQ(buf.ValoriCampioni[1], 5);
    EXPECT_EQ(buf.ValoriCampioni[0], 0) << "index 0 lies outside every block";
}

// afterBlock runs its action at once when no block is completing. Inside a block end it queues the
// action until after blockEnded, and it drops the action if its context object is destroyed first.
TEST_F(SampleBuffer, ActionsAskedForDuringABlockRunAfterItsLastStep) {
    QObject alive;
    // Destroyed inside the transform, after its action was queued, so that action must never run.
    auto gone = std::make_unique<QObject>();
    // Recording is on so that the block line takes its place in the sequence.
    state.RECORDING = true;
    buf.afterBlock(&alive, [&] { host.calls << QStringLiteral("outside"); });
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("outside")}) << "no block running: at once";
    host.calls.clear();
    host.traceScopes = true;
    host.duringTransform = [&] {
        EXPECT_TRUE(buf.completingBlock());
        buf.afterBlock(&alive, [&] {
            EXPECT_FALSE(buf.completingBlock());
            host.calls << QStringLiteral("deferred");
        });
        buf.afterBlock(gone.get(), [&] { host.calls << QStringLiteral("dropped"); });
        gone.reset();
    };
    // One full block: the deferred action runs after "ended", "dropped" never appears, and no
    // offset step runs because the automatic offset was not requested.
    feed(1024);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("begun"), QStringLiteral("generate"), QStringLiteral("transform"),
                                       QStringLiteral("rate=1024"), QStringLiteral("line"), QStringLiteral("ended"),
                                       QStringLiteral("deferred")}));
    EXPECT_FALSE(buf.completingBlock());
}

// After 700 samples the position is beyond a new length of 512, so the next sample starts again at
// index 1 instead of going to 701, and no block end is counted.
TEST_F(SampleBuffer, ShorterBlockWhilePositionIsBeyondItRestartsAtOne) {
    feed(700);
    ASSERT_TRUE(buf.setNsamples(512));
    buf.InserisciDatoSeriale(3);
    EXPECT_EQ(buf.PosSeriale, 1);
    EXPECT_EQ(buf.ValoriCampioni[1], 3);
    EXPECT_EQ(buf.ContaTrasformate, 0);
}

TEST_F(SampleBuffer, BlockLengthOutsideTheArrayIsRefused) {
    // Zero, a negative length, one past 4000 and a far larger value are each refused, and the
    // length stays 1024.
    for (int n : {0, -1, 4001, 32767}) EXPECT_FALSE(buf.setNsamples(n)) << n;
    EXPECT_EQ(buf.nsamples(), 1024);
    // 4000 is the largest length accepted, and a block of that length completes like any other.
    EXPECT_TRUE(buf.setNsamples(4000));
    feed(4000, 1);
    EXPECT_EQ(buf.ContaTrasformate, 1);
}

// Block-end order: generate, transform, offset, rate, line. With every sample 100 and the box at
// 0, the midpoint is 100, so the offset becomes -100; 1024 samples over 5000 ms give 204.8 per
// second, shown as 205.
TEST_F(SampleBuffer, BlockEndRunsItsStepsInOrder) {
    state.RECORDING = true;
    state.OFFSET_AUTOMATICO = true;
    env.fake().ticks = 5000;
    feed(1024, 100);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("generate"), QStringLiteral("transform"),
                                      QStringLiteral("offset=-100"), QStringLiteral("rate=205"),
                                      QStringLiteral("line")}));
}

// Samples(i) divides the stored value by both gains: 600 / (2 × 3) = 100. With Amplificatore 0
// counted as 1 this gives 600 / 3 = 200, and with both gains 0 it gives 600.
TEST_F(SampleBuffer, SamplesDivideByTheGains) {
    buf.LoadVad(600, 5);
    state.Amplificatore = 2;
    state.PreAmplificatore = 3;
    EXPECT_DOUBLE_EQ(buf.Samples(5), 100.0);
    // A gain of 0 would send infinities to the plots: it counts as 1.
    state.Amplificatore = 0;
    EXPECT_DOUBLE_EQ(buf.Samples(5), 200.0);
    state.PreAmplificatore = 0;
    EXPECT_DOUBLE_EQ(buf.Samples(5), 600.0);
    // Indices outside the array read 0 and write nothing.
    buf.LoadVad(1, -1);
    buf.LoadVad(1, 4001);
    EXPECT_EQ(buf.Samples(-1), 0.0);
    EXPECT_EQ(buf.Samples(4001), 0.0);
    EXPECT_EQ(buf.Samples(4000), 0.0);
}

TEST_F(SampleBuffer, ClearZeroesTheBlockOnly) {
    // Index i holds i + 1, so every slot that Clear leaves alone can be recognised by its value.
    for (int i = 0; i <= 1100; ++i) buf.LoadVad(i + 1, i);
    buf.PosSeriale = 17;
    // Clear zeroes only indices 1..nsamples; index 0, anything beyond the block and the write
    // position keep their values.
    buf.Clear();
    EXPECT_EQ(buf.ValoriCampioni[0], 1);
    for (int i = 1; i <= 1024; ++i) ASSERT_EQ(buf.ValoriCampioni[size_t(i)], 0) << i;
    EXPECT_EQ(buf.ValoriCampioni[1025], 1026);
    EXPECT_EQ(buf.PosSeriale, 17);
}

// Stored samples minus the box offset give the readings; the new offset is minus the midpoint of
// their lowest and highest. 300..700 gives -500; 300..701 has midpoint 500.5 and gives -501; a box
// at -225 still gives -500; 0..1023 gives -512; a constant -10 gives 10.
TEST_F(SampleBuffer, AutomaticOffsetCentresTheReadings) {
    struct Case { const char* offset; int lo, hi; const char* result; };
    const Case cases[] = {
        {"0", 300, 700, "-500"}, {"0", 300, 701, "-501"}, {"-225", 300, 700, "-500"},
        {"100", 0, 1023, "-512"}, {"0", -10, -10, "10"}};
    for (const Case& c : cases) {
        // Each case starts from a new buffer, so no position or timing carries over from the
        // previous case; the assignment is followed by attaching it again.
        buf = FunctionGenerator();
        buf.attach(&state, &host);
        ASSERT_TRUE(buf.setNsamples(1024));
        host.offset = QString::fromLatin1(c.offset);
        // The box offset in force while the block is fed, added to each reading to make the stored
        // samples.
        const int off = host.offset.toInt();
        state.OFFSET_AUTOMATICO = true;
        // The stored samples are reading + offset.
        for (int i = 1; i <= 1024; ++i) {
            const int reading = i % 2 ? c.lo : c.hi;
            buf.InserisciDatoSeriale(int16_t(reading + off));
        }
        EXPECT_EQ(host.offset, QString::fromLatin1(c.result)) << c.lo << ".." << c.hi << " offset " << c.offset;
        // After applying an offset, the request is cleared, so the offset is computed only once
        // per request.
        EXPECT_FALSE(state.OFFSET_AUTOMATICO);
    }
}

// While the box holds something that is not a number, the block end leaves the box alone and keeps
// the request, which then acts on the first block that ends with a number in the box.
TEST_F(SampleBuffer, AutomaticOffsetWaitsForANumberInTheOffsetBox) {
    host.offset = QStringLiteral("abc");
    state.OFFSET_AUTOMATICO = true;
    feed(1024, 500);
    EXPECT_EQ(host.offset, QStringLiteral("abc"));
    EXPECT_TRUE(state.OFFSET_AUTOMATICO) << "still requested";
    host.offset = QStringLiteral("0");
    feed(1024, 500);
    EXPECT_EQ(host.offset, QStringLiteral("-500"));
    EXPECT_FALSE(state.OFFSET_AUTOMATICO);
}

// Rate = samples × 1000 / milliseconds since the previous block end, and the first block counts
// from 0. 1024 × 1000 / 3072 = 333.3, shown as 333.
TEST_F(SampleBuffer, SampleRateFromTheMillisecondCounter) {
    env.fake().ticks = 1000;
    feed(1024);  // first block: 1024 / 1.000 s
    EXPECT_EQ(host.rate, QStringLiteral("1024"));
    env.fake().ticks = 1000 + 3072;
    feed(1024);
    EXPECT_EQ(host.rate, QStringLiteral("333"));
    // Same millisecond: unchanged.
    host.rate = QStringLiteral("x");
    feed(1024);
    EXPECT_EQ(host.rate, QStringLiteral("x"));
    // During playback: never changed.
    state.STATOPlayBack = true;
    env.fake().ticks += 500;
    feed(1024);
    EXPECT_EQ(host.rate, QStringLiteral("x"));
}

// The elapsed time is taken modulo 2^32: 0x200 − 0xFFFFFF00 = 0x300 = 768 ms, and 1024 × 1000 /
// 768 = 1333.3, shown as 1333.
TEST_F(SampleBuffer, SampleRateSurvivesTheCounterWrap) {
    env.fake().ticks = 0xFFFFFF00u;  // 256 ms before the wrap
    feed(1024);
    env.fake().ticks = 0x00000200u;  // 512 ms after it: 768 ms later
    feed(1024);
    EXPECT_EQ(host.rate, QStringLiteral("1333"));
}

// Two full blocks with recording off reach neither recordSample nor recordLine.
TEST_F(SampleBuffer, NothingIsRecordedWhileNotRecording) {
    feed(2048, 3);
    EXPECT_TRUE(host.samples.empty());
    EXPECT_TRUE(host.lines.isEmpty());
}

// Each sample is recorded as it arrives, including the last one that ends the block. The single
// block line carries the transform count after its increment (57 becomes 58), the tick, the time
// stamp and the box offset.
TEST_F(SampleBuffer, RecordingWritesEverySampleAndTheBlockLine) {
    state.RECORDING = true;
    host.offset = QStringLiteral("-225");
    env.fake().ticks = 3456789;
    buf.ContaTrasformate = 57;
    feed(1023, 75);
    buf.InserisciDatoSeriale(-3);
    ASSERT_EQ(host.samples.size(), 1024u);
    EXPECT_EQ(host.samples.back(), -3);
    ASSERT_EQ(host.lines.size(), 1);
    EXPECT_EQ(host.lines[0], QStringLiteral("#FINE TRASFORMATA 58 Tick 3456789 (15:04:47:37) - Offset :-225"));
}

// The tick in the block line is printed as a signed 32-bit value: 0x80000005 reads as -2147483643.
TEST_F(SampleBuffer, BlockLineTickIsASigned32BitValue) {
    state.RECORDING = true;
    env.fake().ticks = 0x80000005u;
    feed(1024);
    ASSERT_EQ(host.lines.size(), 1);
    EXPECT_TRUE(host.lines[0].contains(QStringLiteral(" Tick -2147483643 ("))) << host.lines[0].toStdString();
}

// The last field is milliseconds / 10 with no leading zero: 370 gives 37, 50 gives 5, 0 gives 0,
// and 999 gives 99, truncated rather than rounded.
TEST_F(SampleBuffer, TimeStampHundredthsWithoutLeadingZero) {
    struct { int ms; const char* text; } cases[] = {
        {370, "15:04:47:37"}, {50, "15:04:47:5"}, {0, "15:04:47:0"}, {999, "15:04:47:99"}};
    for (auto c : cases) {
        env.fake().clock = QDateTime(QDate(2016, 11, 21), QTime(15, 4, 47, c.ms));
        EXPECT_EQ(buf.getTimeStamp(), QString::fromLatin1(c.text)) << c.ms;
    }
}

TEST_F(SampleBuffer, SamplingRateAndAmplitudeProperties) {
    // A fractional rate is cut to 1024; a rate of 1e12 is refused and the previous value stays.
    EXPECT_TRUE(buf.setSamplingRate(1024.5));
    EXPECT_EQ(buf.SamplingRate(), 1024);
    EXPECT_FALSE(buf.setSamplingRate(1e12));
    EXPECT_EQ(buf.SamplingRate(), 1024);
    // A comma is taken as the decimal mark, so "1,5" is 1.5; text that is not a number is refused
    // and 1.5 stays.
    EXPECT_TRUE(buf.setAmplitude(QStringLiteral("1,5")));
    EXPECT_DOUBLE_EQ(buf.amplitude(), 1.5);
    EXPECT_FALSE(buf.setAmplitude(QStringLiteral("uno")));
    EXPECT_DOUBLE_EQ(buf.amplitude(), 1.5);
}

}  // namespace
