// Bytes arriving between receive ticks are decoded at the tick, and at ten
// times the line's rate half a second of them is kept whole while no tick
// runs (a pseudo-terminal's system queue alone holds only 16 KiB).
#include "acquisition/decoder.h"
#include "acquisition/drainpace.h"
#include "boardsim/streamer.h"
#include "signal/samplebuffer.h"
#include "test_acq_support.h"


namespace {

using AcqArrivals = AcqWindow;

TEST_F(AcqArrivals, BytesArrivingBetweenTicksAreDecodedAtTheTick) {
    openBoard();
    const Bytes bytes = packets({1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(board.writeSome(bytes.data(), bytes.size()), ssize_t(bytes.size()));
    processEvents(300);  // the event loop runs, no tick
    EXPECT_EQ(caption("LOK"), "0");
    tick();
    EXPECT_EQ(caption("LOK"), "7");
    EXPECT_EQ(Segnale().ValoriCampioni[7], 7);
}

TEST_F(AcqArrivals, HalfASecondAtTenTimesTheLineRateIsKeptWhole) {
    openBoard();
    boardsim::SignalConfig signal;
    signal.noise = 30;
    boardsim::PacketSource source(signal);
    boardsim::StreamConfig cfg;
    cfg.packetsPerSecond = 12800;  // ten times 38400 baud
    cfg.count = 6400 + 1;           // half a second, and one packet so the last tick holds none back
    boardsim::Streamer streamer(board, source, cfg);
    QElapsedTimer t;
    t.start();
    // No tick meanwhile: all of it waits in the system.
    while (streamer.step(double(t.elapsed())) && t.elapsed() < 5000) processEvents(5);
    ASSERT_TRUE(streamer.finished());
    EXPECT_EQ(streamer.counts().skipped, 0u) << "the line was full: packets lost";
    EXPECT_EQ(streamer.counts().sent, cfg.count);
    const qint64 expected = qint64(cfg.count);
    for (int k = 0; k < 40 && caption("LOK").toLongLong() < expected; ++k) tick();
    EXPECT_EQ(caption("LOK").toLongLong(), expected);
    EXPECT_EQ(caption("LNOK"), "0");
    EXPECT_TRUE(w->serialLink->findChild<QTimer*>("drainTimer")->isActive()) << "a fast sender is read between ticks";
    // The newest samples are the simulator's last readings, in order.
    boardsim::PacketSource again(signal);
    std::vector<int> readings;
    for (uint64_t i = 0; i < cfg.count; ++i) readings.push_back(again.nextReading());
    const FunctionGenerator& buf = Segnale();
    ASSERT_EQ(buf.PosSeriale, int(cfg.count % 1024));
    for (int i = buf.PosSeriale; i >= 1; --i)
        ASSERT_EQ(int(buf.ValoriCampioni[size_t(i)]), readings[readings.size() - size_t(buf.PosSeriale - i) - 1]) << i;
}

TEST_F(AcqArrivals, AtTheLineRateOnlyTheTickReads) {
    openBoard(true);
    boardsim::PacketSource source(boardsim::SignalConfig{});
    boardsim::StreamConfig cfg;
    cfg.packetsPerSecond = 1280;  // 38400 baud
    cfg.writeEveryMs = 10;
    cfg.count = 1280 * 5 / 2;
    boardsim::Streamer streamer(board, source, cfg);
    QElapsedTimer t;
    t.start();
    while (streamer.step(double(t.elapsed())) && t.elapsed() < 8000) processEvents(5);
    ASSERT_TRUE(streamer.finished());
    EXPECT_FALSE(w->serialLink->findChild<QTimer*>("drainTimer")->isActive()) << "woken ten times a second for nothing";
    tick();
    EXPECT_EQ(caption("LOK").toLongLong(), qint64(cfg.count));
    EXPECT_EQ(caption("LNOK"), "0");
}

// Reads between ticks are needed only above the rate the tick keeps up
// with, judged over a second or more; a new link reads often until then.
TEST(DrainPace, FollowsTheRateOverAtLeastASecond) {
    struct Step {
        int64_t ms;
        uint64_t total;
        bool often;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"new link, under a second", {{500, 0, true}, {999, 0, true}}},
        {"line rate", {{1000, 3840, false}, {2000, 7680, false}}},
        {"ten times the line rate", {{1000, 38400, true}, {2000, 76800, true}}},
        {"speeds up", {{1000, 3840, false}, {2000, 3840 + 38400, true}}},
        {"slows down", {{1000, 38400, true}, {1500, 40000, true}, {2500, 40000 + 3840, false}}},
        {"just over the limit", {{1000, 5001, true}}},
        {"silent", {{3000, 0, false}}},
    };
    for (const auto& c : cases) {
        DrainPace pace;
        pace.restart(0, 0);
        for (const Step& s : c.steps) EXPECT_EQ(pace.update(s.ms, s.total), s.often) << c.name << " at " << s.ms;
    }
}

}  // namespace
