// Playback against the board simulator on a pseudo-terminal: the menu is
// refused while the port is open, and a block recorded from the board and
// replayed gives the same spectrum and meter bars as it did live.
#include "panels/playbackpanel.h"
#include "livewindows/formvumeter.h"
#include "livewindows/formvumeter010hz.h"
#include "livewindows/meterframe.h"
#include "live/playbackcontroller.h"
#include "signal/spectrumstore.h"
#include "test_acq_support.h"

#include <array>

namespace {

using PlaybackLive = AcqWindow;

TEST_F(PlaybackLive, MenuRefusedWhileThePortIsOpenAllowedAfterClosingIt) {
    QWidget* panel = control("Frame10");
    openBoard();
    w->PlayBack->trigger();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(caption("LMSG"), "PlayBack non possibile in fase di ricezione dati da seriale!");
    click("cmdClose");
    w->PlayBack->trigger();
    EXPECT_FALSE(panel->isHidden());
}

struct Shown {
    std::array<double, SpectrumStore::kBins> spectrum{};
    int peak = 0;
    std::vector<int> bars;  // tops and heights of both meters

    static Shown now(mainfrm& w) {
        Shown s;
        for (int i = 0; i < SpectrumStore::kBins; ++i) {
            s.spectrum[size_t(i)] = Spettro().value(i);
            if (Spettro().value(i) > Spettro().value(s.peak)) s.peak = i;
        }
        for (const MeterBars* b : {&w.formVuMeter.get()->frame->bars, &w.formVuMeter010Hz.get()->frame->bars})
            for (int i = 0; i < b->count; ++i) {
                s.bars.push_back(b->top[size_t(i)]);
                s.bars.push_back(b->height[size_t(i)]);
            }
        return s;
    }
};

TEST_F(PlaybackLive, ReplayedBlockShowsAsItDidLive) {
    // At 2048 samples/s a 10 Hz tone lies on bin 5.
    boardsim::SignalConfig cfg;
    cfg.frequency = 10;
    cfg.amplitude = 200;
    cfg.sampleRate = 2048;
    cfg.noise = 3;
    boardsim::PacketSource source(cfg);
    openBoard();
    setText("TOffset", "-512");
    click("Command10");  // REGISTRA
    Bytes bytes;
    source.generate(bytes, 1024);
    send(bytes);
    for (int i = 0; i < 100 && caption("LOK") != "1024"; ++i) tick();
    ASSERT_EQ(caption("LOK"), "1024");
    const Shown live = Shown::now(*w);
    EXPECT_EQ(live.peak, 5);
    click("Command10");
    click("cmdClose");

    w->PlayBack->trigger();
    click("Command14");  // LOAD
    ASSERT_EQ(caption("Ltrasformate"), "1");
    Spettro() = SpectrumStore();
    click("Command12");  // PLAY
    ASSERT_EQ(caption("LtrasformateAnalizzate"), "1");
    EXPECT_EQ(caption("LOffset"), "-512");
    const Shown replayed = Shown::now(*w);
    EXPECT_EQ(replayed.peak, 5);
    EXPECT_EQ(replayed.spectrum, live.spectrum);
    EXPECT_EQ(replayed.bars, live.bars);
}

}  // namespace
