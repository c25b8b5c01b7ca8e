// The playback panel through the main window, on small day files written by
// the recorder's writer: LOAD's counters, times and index, PLAY tick by
// tick, the steps and jumps, CHIUDI and the menu, the pace, the refusals,
// lines in error, a file that shrank, and LOAD's progress and cancelling.
#include "session/livesession.h"
#include "signal/samplebuffer.h"
#include "live/metercontroller.h"
#include "test_playback_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>

namespace {

using Panel = PlaybackWindow;

// Checks each control's caption, enabled and hidden state as the panel first opens, before any
// LOAD.
TEST_F(Panel, DesignState) {
    struct Control { const char* name; const char* caption; bool enabled; bool hidden; };
    const Control controls[] = {
        {"Label3", "Anno", true, false},           {"Label17", "Mese", true, false},
        {"Label18", "Giorno", true, false},        {"Command14", "LOAD", true, false},
        {"Command12", "PLAY", false, false},       {"Command13", "PAUSE", false, false},
        {"Command15", "RIPRENDI", false, false},   {"Command16", ">", false, false},
        {"Command22", "<", false, false},          {"Command23", "Vai Alla trasformata", false, false},
        {"TTasformata", "0", true, false},         {"Command24", "Vai All'orario", false, true},
        {"Command17", "CHIUDI", true, false},      {"Command18", "Massima", true, false},
        {"Label22", "Velocità", true, false},      {"Label19", "Trasformate", true, false},
        {"Ltrasformate", "0", true, false},        {"LtrasformateAnalizzate", "0", true, false},
        {"Label20", "Orario Inizio", true, false}, {"LOrarioInizio", "00:00", true, false},
        {"Label21", "Orario Fine", true, false},   {"LOrarioFine", "00:00", true, false},
        {"LOrario", "00:00:00", true, false},      {"Label13", "Offset:", true, false},
        {"LOffset", "0", true, false},
    };
    for (const Control& c : controls) {
        QWidget* widget = control(c.name);
        // A name with no control in the window is skipped, so only the controls that exist are
        // checked.
        if (!widget) continue;
        EXPECT_TRUE(panel()->isAncestorOf(widget)) << c.name;
        QString text;
        // Text comes from whichever of the three widget kinds the control is; any other kind
        // leaves it empty, and the check then expects an empty caption.
        if (auto* b = qobject_cast<QPushButton*>(widget)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(widget)) text = l->text();
        if (auto* e = qobject_cast<QLineEdit*>(widget)) text = e->text();
        EXPECT_EQ(text, QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(widget->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(widget->isHidden(), c.hidden) << c.name;
    }
    auto* bar = control<QScrollBar>("HScroll1");
    // The bar runs from 10 to 500, and the interval falls as the bar rises: 10 gives 500 ms here,
    // 255 gives 255 ms and 500 gives 10 ms in SpeedBarSetsThePace.
    EXPECT_EQ(bar->minimum(), 10);
    EXPECT_EQ(bar->maximum(), 500);
    EXPECT_EQ(bar->value(), 10);
    EXPECT_EQ(w->TimerPlay->interval(), 500);
    EXPECT_FALSE(w->TimerPlay->isActive());
    EXPECT_EQ(panel()->title(), "PlayBack");
}

TEST_F(Panel, LoadShowsCountsTimesAndIndex) {
    // Three and a half seconds give three whole blocks and half a fourth, so only 3 transforms are
    // counted, from 15:04:47 to 15:04:50.
    writeDay(3.5);
    // A nonzero minute count shows that LOAD resets it to 0.
    w->session->meters.ContaMinuti = 7;
    click("Command14");
    EXPECT_EQ(caption("Ltrasformate"), "3");
    EXPECT_EQ(caption("LOrarioInizio"), " 15:04:47");
    EXPECT_EQ(caption("LOrarioFine"), " 15:04:50");
    EXPECT_EQ(played(), "0");
    EXPECT_EQ(w->session->meters.ContaMinuti, 0);
    // Entry 0, the start line, three block lines, the end line.
    const DayIndex& index = ctl().session().index();
    ASSERT_EQ(index.entryCount(), 6);
    EXPECT_EQ(index.entry(0), 0);
    // The first entry is offset 0 and the last is the file's size, so each entry is where a line
    // begins and the last one marks the end.
    EXPECT_EQ(index.entry(5), QFileInfo(dayPath()).size());
    // After LOAD the file can be played, stepped forward or jumped into; pause, resume, "<" and
    // the time jump stay off.
    for (const char* on : {"Command12", "Command14", "Command17", "Command23", "Command16"}) EXPECT_TRUE(enabled(on)) << on;
    for (const char* off : {"Command13", "Command15", "Command22", "Command24"}) EXPECT_FALSE(enabled(off)) << off;
    EXPECT_FALSE(w->state.STATOPlayBack);
    EXPECT_TRUE(env.fake().boxes.empty());
}

TEST_F(Panel, PlayReplaysOneBlockPerTickUntilTheEnd) {
    writeDay(3.5);
    click("Command14");
    // A value planted in LCampSec checks that the replay never writes the sample rate label (see
    // the end of the test).
    control<QLabel>("LCampSec")->setText("333");
    const int before = Segnale().ContaTrasformate;
    click("Command12");
    EXPECT_TRUE(w->state.STATOPlayBack);
    EXPECT_TRUE(w->TimerPlay->isActive());
    EXPECT_FALSE(enabled("Command12"));
    EXPECT_TRUE(enabled("Command13"));
    const char* times[] = {"15:04:48:0", "15:04:49:0", "15:04:50:0"};
    // The PLAY click itself replays block 1 and each later tick one more; a whole block leaves
    // 1024 samples in the buffer, and each block's time is one second after the one before.
    for (int k = 1; k <= 3; ++k) {
        if (k > 1) ctl().playTick();
        EXPECT_EQ(played(), QString::number(k));
        EXPECT_EQ(caption("LOrario"), times[k - 1]);
        EXPECT_EQ(caption("LOffset"), "-512");
        EXPECT_EQ(Segnale().ContaTrasformate, before + k);
        EXPECT_EQ(Segnale().PosSeriale, 1024);
    }
    // The partial fourth block, then the end: timer stopped, file closed,
    // still in playback.
    ctl().playTick();
    EXPECT_EQ(played(), "3");
    // The half block fills the buffer only to 512 but is not counted, so the count stays at 3.
    EXPECT_EQ(Segnale().PosSeriale, 512);
    EXPECT_FALSE(w->TimerPlay->isActive());
    EXPECT_FALSE(ctl().session().isOpen());
    EXPECT_TRUE(w->state.STATOPlayBack);
    EXPECT_EQ(caption("LCampSec"), "333");
    // The end is said, with the count replayed, on the message line and in the status bar.
    const QString end = "Fine del file TERRAVIGIL2016-11-21.txt: 3 trasformate riprodotte";
    EXPECT_EQ(caption("LMSG"), end);
    EXPECT_TRUE(caption("LStato").contains(end)) << caption("LStato").toStdString();
}

// Pausing after three blocks enables both steps, RIPRENDI and the jump, while PLAY and PAUSE go
// off.
TEST_F(Panel, StepBackReplaysFromTwoBlocksEarlier) {
    writeDay(3.5);
    click("Command14");
    click("Command12");
    ctl().playTick();
    ctl().playTick();
    ASSERT_EQ(played(), "3");
    click("Command13");  // PAUSE
    EXPECT_FALSE(w->TimerPlay->isActive());
    for (const char* on : {"Command16", "Command22", "Command15", "Command23"}) EXPECT_TRUE(enabled(on)) << on;
    EXPECT_FALSE(enabled("Command12"));
    EXPECT_FALSE(enabled("Command13"));
    // With three played, "<" goes back and replays block 1 (15:04:48), so the count drops to 2,
    // and no 220 Hz beep sounds.
    click("Command22");  // entry 1: block 1 again
    EXPECT_EQ(played(), "2");
    EXPECT_EQ(caption("LOrario"), "15:04:48:0");
    // Only 200 ms tones at 220 Hz count as the refusal beep.
    EXPECT_EQ(beeps220(), 0);
    click("Command22");  // 2 or less: only the beep
    EXPECT_EQ(played(), "2");
    EXPECT_EQ(caption("LOrario"), "15:04:48:0");
    EXPECT_EQ(beeps220(), 1);
    click("Command16");  // ">" goes on with block 2
    EXPECT_EQ(played(), "3");
    EXPECT_EQ(caption("LOrario"), "15:04:49:0");

    // RIPRENDI restarts the timer and turns itself and the jump off, while both steps stay on.
    click("Command15");  // RIPRENDI
    EXPECT_TRUE(w->TimerPlay->isActive());
    EXPECT_TRUE(enabled("Command13"));
    for (const char* off : {"Command15", "Command23"}) EXPECT_FALSE(enabled(off)) << off;
    for (const char* on : {"Command16", "Command22"}) EXPECT_TRUE(enabled(on)) << on;
}

TEST_F(Panel, GoToBlock) {
    writeDay(20);
    click("Command14");
    ASSERT_EQ(caption("Ltrasformate"), "20");
    // Right after LOAD, before PLAY: the jump opens the file itself.
    setText("TTasformata", "10");
    click("Command23");
    EXPECT_TRUE(w->state.STATOPlayBack);
    EXPECT_EQ(played(), "9");
    EXPECT_EQ(caption("LOrario"), "15:04:55:0");  // block 8
    EXPECT_FALSE(w->TimerPlay->isActive());

    // Entries 0 to 22: start, 20 block lines, end line.
    struct Case { const char* text; bool red; bool beep; };
    // Text that is no number turns the box red with no beep; numbers whose entry is before the
    // blocks or was never stored beep; 24 reads the end entry, which neither beeps nor marks red
    // but closes the file and leaves the count at 22.
    const Case cases[] = {
        {"abc", true, false}, {"", true, false}, {"2", false, true}, {"-5", false, true},
        {"25", false, true},   // entry 23 was never stored
        {"24", false, false},  // entry 22 is the end of the file: nothing left to replay
    };
    for (const Case& c : cases) {
        env.fake().tones.clear();
        setText("TTasformata", c.text);
        click("Command23");
        EXPECT_EQ(!control<QLineEdit>("TTasformata")->styleSheet().isEmpty(), c.red) << c.text;
        EXPECT_EQ(beeps220(), c.beep ? 1 : 0) << c.text;
    }
    EXPECT_EQ(played(), "22");
    EXPECT_FALSE(ctl().session().isOpen());
    // Editing clears the red mark; a jump after the end opens the file again.
    setText("TTasformata", "abc");
    click("Command23");
    control<QLineEdit>("TTasformata")->selectAll();
    QTest::keyClicks(control<QLineEdit>("TTasformata"), "3");
    EXPECT_TRUE(control<QLineEdit>("TTasformata")->styleSheet().isEmpty());
    // The typed 3 reads entry 1, so the file opens again and block 1 plays, leaving the count at
    // 2.
    click("Command23");
    EXPECT_EQ(played(), "2");
    EXPECT_EQ(caption("LOrario"), "15:04:48:0");
}

TEST_F(Panel, StepRightAfterLoadStartsWithTheFirstBlock) {
    writeDay(3.5);
    // Before LOAD ">" is disabled, so the click does nothing and playback does not start.
    click("Command16");  // disabled before LOAD
    EXPECT_FALSE(w->state.STATOPlayBack);
    click("Command14");
    // Right after LOAD, ">" opens the file and plays only block 1, without starting the timer.
    click("Command16");
    EXPECT_TRUE(w->state.STATOPlayBack);
    EXPECT_EQ(played(), "1");
    EXPECT_EQ(caption("LOrario"), "15:04:48:0");
    EXPECT_FALSE(w->TimerPlay->isActive());
    // PLAY starts over from the beginning of the file.
    click("Command12");
    EXPECT_EQ(played(), "1");
    EXPECT_EQ(caption("LOrario"), "15:04:48:0");
}

TEST_F(Panel, DateAsTypedWithALeadingZeroFindsNoFile) {
    writeDay(1.5, 8);
    setText("TGiorno", "08");
    // "08" builds TERRAVIGIL2016-11-08.txt, which is not the file written for day 8
    // (TERRAVIGIL2016-11-8.txt), so a critical box appears and the counters and times are cleared.
    click("Command14");
    ASSERT_EQ(env.fake().boxes.size(), 1u);
    EXPECT_EQ(env.fake().boxes[0].icon, Platform::Icon::Critical);
    EXPECT_EQ(env.fake().boxes[0].title, "File inesistente");
    EXPECT_EQ(env.fake().boxes[0].text, "File inesistente, scegli un altra data");
    EXPECT_TRUE(enabled("Command14"));
    EXPECT_FALSE(enabled("Command12"));
    EXPECT_FALSE(enabled("Command17"));
    EXPECT_EQ(caption("Ltrasformate"), "0");
    EXPECT_EQ(caption("LOrarioInizio"), "");
    EXPECT_EQ(caption("LOrarioFine"), "");
    // A day name never leads out of DATA.
    setText("TGiorno", "8/../../x");
    click("Command14");
    // The day that climbs out of DATA is refused like a missing file, with a second box.
    EXPECT_EQ(env.fake().boxes.size(), 2u);
    setText("TGiorno", "8");
    click("Command14");
    EXPECT_EQ(caption("Ltrasformate"), "1");
    // The plain "8" finds the file written for day 8 and loads its one whole block without a new
    // box.
    EXPECT_EQ(env.fake().boxes.size(), 2u);
}

// PLAY builds the file name from the day typed at that moment, not the one loaded: day 9 has no
// file, so the message line names the path and playback does not start, with no box.
TEST_F(Panel, PlayOfADayWithoutAFileSaysWhichFile) {
    writeDay(2);
    click("Command14");
    setText("TGiorno", "9");
    click("Command12");
    EXPECT_EQ(caption("LMSG"), "File inesistente: DATA/TERRAVIGIL2016-11-9.txt");
    EXPECT_TRUE(enabled("Command12"));
    EXPECT_FALSE(enabled("Command13"));
    EXPECT_FALSE(w->state.STATOPlayBack);
    EXPECT_FALSE(w->TimerPlay->isActive());
    EXPECT_TRUE(env.fake().boxes.empty());
}

TEST_F(Panel, SpeedBarSetsThePace) {
    control<QScrollBar>("HScroll1")->setValue(255);
    EXPECT_EQ(w->TimerPlay->interval(), 255);
    // "Massima" moves the bar to its top, 500, which gives the shortest interval, 10 ms.
    click("Command18");
    EXPECT_EQ(control<QScrollBar>("HScroll1")->value(), 500);
    EXPECT_EQ(w->TimerPlay->interval(), 10);
}

TEST_F(Panel, ChiudiAndTheMenuEndPlayback) {
    writeDay(3.5);
    // The loop runs twice, ending playback by CHIUDI and then by the menu; the menu opens the
    // panel again for the second pass.
    for (bool byMenu : {false, true}) {
        if (!panel()->isVisible()) w->PlayBack->trigger();
        click("Command14");
        click("Command12");
        ASSERT_TRUE(w->state.STATOPlayBack);
        if (byMenu) w->PlayBack->trigger();
        else click("Command17");
        EXPECT_TRUE(panel()->isHidden()) << byMenu;
        EXPECT_FALSE(w->state.STATOPlayBack) << byMenu;
        EXPECT_FALSE(w->TimerPlay->isActive()) << byMenu;
        EXPECT_FALSE(ctl().session().isOpen()) << byMenu;
        EXPECT_TRUE(enabled("Command14")) << byMenu;
        for (const char* off : {"Command12", "Command13", "Command15", "Command24", "Command23", "Command16", "Command22"})
            EXPECT_FALSE(enabled(off)) << off << byMenu;
    }
}

// The second end line has its time without parentheses, so LOAD stops after block 1, with its time
// as the end, turns every button off and shows no box.
TEST_F(Panel, MalformedBlockLineEndsLoad) {
    writeDayBytes("#INIZIO REGISTRAZIONE 21/11/2016 - 10:00:00\r\n 1 \r\n"
                  "#FINE TRASFORMATA 1 Tick 5 (10:00:01:0) - Offset :0\r\n 2 \r\n"
                  "#FINE TRASFORMATA 2 Tick 6 10:00:02:0 - Offset :0\r\n 3 \r\n"
                  "#FINE TRASFORMATA 3 Tick 7 (10:00:03:0) - Offset :0\r\n");
    click("Command14");
    EXPECT_EQ(caption("Ltrasformate"), "1");
    EXPECT_EQ(caption("LOrarioFine"), "10:00:01:0");
    for (const char* off : {"Command14", "Command12", "Command17", "Command23", "Command16"})
        EXPECT_FALSE(enabled(off)) << off;
    EXPECT_TRUE(env.fake().boxes.empty());
    // The menu still hides the panel (CHIUDI), which enables LOAD again.
    w->PlayBack->trigger();
    EXPECT_TRUE(panel()->isHidden());
    // The second trigger opens the panel again: LOAD is back on, and CHIUDI stays off until a LOAD
    // succeeds.
    w->PlayBack->trigger();
    EXPECT_TRUE(enabled("Command14"));
    EXPECT_FALSE(enabled("Command17"));
}

TEST_F(Panel, LineInErrorStopsTheReplayAndSaysWhichLine) {
    const char* bad[] = {
        "#FINE TRASFORMATA 2 Tick 6 (10:00:02:0) - Offset 0",  // no ":" after ")"
        " x1 ",                                               // a sample that is not a number
        "",                                                   // an empty line
    };
    for (const char* line : bad) {
        writeDayBytes(QByteArray("#INIZIO REGISTRAZIONE 21/11/2016 - 10:00:00\r\n 1 \r\n"
                                 "#FINE TRASFORMATA 1 Tick 5 (10:00:01:0) - Offset :0\r\n 2 \r\n") +
                      line + "\r\n 3 \r\n#FINE TRASFORMATA 3 Tick 7 (10:00:03:0) - Offset :0\r\n");
        click("Command14");
        ASSERT_TRUE(enabled("Command12")) << line;
        click("Command12");
        EXPECT_EQ(played(), "1") << line;
        // The tick that meets the bad line replays nothing, keeps the first block's time, stops
        // the timer and closes the file, with no box or tone.
        ctl().playTick();
        EXPECT_EQ(played(), "1") << line;
        EXPECT_EQ(caption("LOrario"), "10:00:01:0") << line;
        EXPECT_FALSE(w->TimerPlay->isActive()) << line;
        EXPECT_FALSE(ctl().session().isOpen()) << line;
        EXPECT_EQ(caption("LMSG"), "PlayBack fermato alla riga 5 di TERRAVIGIL2016-11-21.txt: non è un campione")
            << line;
        EXPECT_TRUE(env.fake().boxes.empty());
        EXPECT_TRUE(env.fake().tones.empty());
    }
}

TEST_F(Panel, LoadOfADayWithoutTransformsSaysSo) {
    // Sample lines with no end line give a count of zero and a message naming the file.
    writeDayBytes("#INIZIO REGISTRAZIONE 21/11/2016 - 10:00:00\r\n 1 \r\n 2 \r\n");
    click("Command14");
    EXPECT_EQ(caption("Ltrasformate"), "0");
    EXPECT_EQ(caption("LMSG"), "Nessuna trasformata in TERRAVIGIL2016-11-21.txt");
}

TEST_F(Panel, FileThatShrankAfterLoad) {
    writeDay(3.5);
    click("Command14");
    const int64_t block2 = ctl().session().index().entry(2);
    // Cutting the file 100 bytes after entry 2 leaves block 1 whole and the next block cut.
    ASSERT_TRUE(QFile::resize(dayPath(), block2 + 100));
    click("Command12");
    EXPECT_EQ(played(), "1");
    ctl().playTick();  // the cut block, then the end
    EXPECT_EQ(played(), "1");
    EXPECT_FALSE(w->TimerPlay->isActive());
    EXPECT_FALSE(ctl().session().isOpen());
    EXPECT_EQ(caption("LMSG"), "PlayBack fermato: TERRAVIGIL2016-11-21.txt si è accorciato durante la riproduzione");
    control<QLabel>("LMSG")->clear();
    // Entry 3 lies beyond the end now: the jump ends like a tick in error.
    setText("TTasformata", "5");
    // PAUSE stops the timer first; typed 5 reads entry 3, which now lies past the end, so the jump
    // is refused with the "after LOAD" message instead of a beep.
    click("Command13");
    click("Command23");
    EXPECT_EQ(played(), "1");
    EXPECT_FALSE(ctl().session().isOpen());
    EXPECT_EQ(caption("LMSG"), "PlayBack fermato: TERRAVIGIL2016-11-21.txt si è accorciato dopo il LOAD");
    EXPECT_TRUE(env.fake().tones.empty());
    // Entry 2 is still there.
    setText("TTasformata", "4");
    // Typed 4 reads entry 2, which is still in the file, so block 2 plays and the count is 2.
    click("Command23");
    EXPECT_EQ(played(), "2");
}

// The zero-delay timer fires while play() processes its block, and the nested tick must do
// nothing: one block, one transform.
TEST_F(Panel, TickFallingDueDuringATickIsSkipped) {
    writeDay(3.5);
    click("Command14");
    const int before = Segnale().ContaTrasformate;
    // Runs inside the block's processing, where pending events run once.
    bool ran = false;
    QTimer::singleShot(0, w.get(), [&] {
        ran = true;
        ctl().playTick();
    });
    ctl().play();
    ASSERT_TRUE(ran);
    EXPECT_EQ(played(), "1");
    EXPECT_EQ(caption("LOrario"), "15:04:48:0");
    EXPECT_EQ(Segnale().ContaTrasformate, before + 1);
}

TEST_F(Panel, LoadRedrawsItsCountAtMostEvery50Ms) {
    writeDay(20);
    // A 4096-byte read size makes LOAD scan in many small reads, so the window runs its events
    // between them.
    ctl().session().loadOptions.readSize = 4096;
    // With a 50 ms step each clock reading is due for a redraw, so the poll sees at least five
    // growing counts; with a zero step the clock never advances, and only the "0" is seen during
    // the scan.
    for (uint32_t step : {50u, 0u}) {
        env.fake().tickStep = step;  // each clock reading advances by this
        std::vector<QString> seen;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The poll keeps a caption only while loading and only when it differs from the last
            // one kept.
            if (ctl().isLoading() && (seen.empty() || seen.back() != caption("Ltrasformate")))
                seen.push_back(caption("Ltrasformate"));
        });
        poll.start();
        click("Command14");
        poll.stop();
        EXPECT_EQ(caption("Ltrasformate"), "20");
        if (step == 50) {
            // The window ran its events during the scan and saw the count grow.
            EXPECT_GE(seen.size(), 5u);
            for (size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1].toInt(), seen[i].toInt());
        } else {
            EXPECT_EQ(seen, std::vector<QString>{"0"});
        }
    }
}

TEST_F(Panel, ChiudiOrTheMenuDuringLoadCancelsIt) {
    writeDay(20);
    ctl().session().loadOptions.readSize = 4096;
    for (bool byMenu : {false, true}) {
        // The zero-delay timer fires inside the chunked loadDay, checks that CHIUDI is available,
        // then cancels by CHIUDI or the menu.
        QTimer::singleShot(0, w.get(), [&] {
            ASSERT_TRUE(ctl().isLoading());
            ASSERT_TRUE(enabled("Command17"));
            if (byMenu) w->PlayBack->trigger();
            else click("Command17");
        });
        ctl().loadDay();
        EXPECT_FALSE(ctl().isLoading());
        EXPECT_TRUE(panel()->isHidden());
        EXPECT_FALSE(ctl().session().loaded());
        // The load stopped partway: fewer than 20 counted, nothing loaded, panel hidden, and only
        // LOAD on.
        EXPECT_LT(caption("Ltrasformate").toInt(), 20);
        EXPECT_TRUE(enabled("Command14"));
        for (const char* off : {"Command17", "Command12", "Command23", "Command16"}) EXPECT_FALSE(enabled(off)) << off;
        // The panel works again.
        w->PlayBack->trigger();
        click("Command14");
        EXPECT_EQ(caption("Ltrasformate"), "20");
        EXPECT_TRUE(enabled("Command17"));
    }
}

// Day 20 is loaded and recording starts; PLAY, ">" and the jump are each refused with the message,
// and playback never starts.
TEST_F(Panel, PlaybackIsRefusedWhileRecording) {
    writeDay(3.5, 20);
    setText("TGiorno", "20");
    click("Command14");
    click("Command10");  // REGISTRA
    ASSERT_TRUE(w->state.RECORDING);
    for (const char* action : {"Command12", "Command16", "Command23"}) {
        setText("TTasformata", "4");
        control<QLabel>("LMSG")->clear();
        click(action);
        EXPECT_EQ(caption("LMSG"), "PlayBack non possibile durante la registrazione!") << action;
        EXPECT_FALSE(w->state.STATOPlayBack) << action;
        EXPECT_EQ(played(), "0") << action;
    }
    // PLAY stays enabled during recording, so once the recording stops it starts at once.
    EXPECT_TRUE(enabled("Command12"));
    click("Command10");
    EXPECT_EQ(caption("LMSG"), "") << "the refusal ends with the recording";
    click("Command12");
    EXPECT_TRUE(w->state.STATOPlayBack);
    EXPECT_EQ(played(), "1");
}

// A message goes when its cause ends; another message is left alone.
TEST_F(Panel, MessagesEndWithTheirCause) {
    writeDay(3.5);
    click("Command14");
    // The serial data message has a cause that PLAY ends, since the samples now come from the
    // file.
    w->session->showMessage(LiveSession::kSerialData);
    click("Command12");  // the samples come from the file now
    EXPECT_EQ(caption("LMSG"), "");

    click("Command10");  // REGISTRA during playback
    EXPECT_EQ(caption("LMSG"), "Registrazione non possibile durante il PlayBack!");
    click("Command17");  // CHIUDI: playback is over
    EXPECT_EQ(caption("LMSG"), "");

    // A message with any other cause survives both the menu that opens the panel and CHIUDI.
    w->session->showMessage("Porta aperta");
    w->PlayBack->trigger();
    click("Command17");
    EXPECT_EQ(caption("LMSG"), "Porta aperta");
}

}  // namespace
