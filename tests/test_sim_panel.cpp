// The generator panel of the main window: "Genera" for every waveform,
// the boxes that stop it, "+", "-", "Rnd", the rate caption, the options
// and the serial frame, "Azzera Segnale".
#include "session/livesession.h"
#include "test_sim_fixture.h"

#include "panels/canvaspanel.h"
#include "panels/serialpanel.h"
#include "canvas/canvas.h"
#include "widgets/canvaswidget.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>
#include <functional>

namespace {

// Sample 0 is preset to check that generation starts at sample 1.
constexpr double kPreset0 = 7.0;     // sample 0 lies outside every block
// Samples above 1024 are preset to check that generation stops at the block end.
constexpr double kPresetTail = 5.0;  // samples above the block

// Sample i of an f Hz sine at the given rate, 1024 by default.
double sine(double f, int i, double rate = 1024) { return std::sin(2 * M_PI * f * i / rate); }

// Each case sets up the panel, presses Genera a number of times, and gives the expected value of
// every sample 0..4000 and the message.
struct GenerateCase {
    const char* name;
    std::function<void(SimWindow&)> setup;  // option, boxes, random numbers
    int presses;
    std::function<double(int)> expected;     // sample i after the presses, 0..4000
    QString message;
};

}  // namespace

TEST(SimPanel, GenerateAddsTheSelectedWaveform) {
    const GenerateCase cases[] = {
        {"default sine", [](SimWindow& s) { s.click(s.g->opt_sin); }, 1,
         [](int i) { return i == 0 ? kPreset0 : i <= 1024 ? sine(10, i) : kPresetTail; },
         QStringLiteral("1,0 x Seno 10 Hz;")},
        {"two presses double the sine", [](SimWindow& s) { s.click(s.g->opt_sin); }, 2,
         [](int i) { return i == 0 ? kPreset0 : i <= 1024 ? 2 * sine(10, i) : kPresetTail; },
         QStringLiteral("1,0 x Seno 10 Hz;1,0 x Seno 10 Hz;")},
        {"minus twice inverts the sine",
         [](SimWindow& s) {
             s.click(s.g->opt_sin);
             s.click(s.g->Command21);
             s.click(s.g->Command21);
         },
         1, [](int i) { return i == 0 ? kPreset0 : i <= 1024 ? -sine(10, i) : kPresetTail; },
         QStringLiteral("-1,0 x Seno 10 Hz;")},
        {"sine at a fractional frequency and another rate",
         [](SimWindow& s) {
             s.click(s.g->opt_sin);
             s.g->txtfreq->setText(QStringLiteral("2,5"));
             s.g->txtsamp->setText(QStringLiteral("100"));
         },
         1, [](int i) { return i == 0 ? kPreset0 : i <= 1024 ? sine(2.5, i, 100) : kPresetTail; },
         QStringLiteral("1,0 x Seno 2,5 Hz;")},
        {"cosine rounds its frequency half to even",
         [](SimWindow& s) {
             s.click(s.g->opt_cos);
             s.g->TAmpl->setText(QStringLiteral("0,5"));
             s.g->txtfreq->setText(QStringLiteral("12,5"));
             s.g->txtsamp->setText(QStringLiteral("512"));
         },
         1,
         [](int i) { return i == 0 ? kPreset0 : i <= 1024 ? 0.5 * std::cos(2 * M_PI * 12 * i / 512) : kPresetTail; },
         QStringLiteral("0,5 xCoseno 12,5 Hz;")},
        {"noise on every third sample within [-A/2, A/2)",
         [](SimWindow& s) {
             s.click(s.g->Opt_rumore);
             s.g->TAmpl->setText(QStringLiteral("2,0"));
             s.g->TPassoRumore->setText(QStringLiteral("3"));
             s.fake->sequence = {0.0, 0.25, 0.999999, 0.5};
         },
         1,
         [](int i) {
             if (i == 0) return kPreset0;
             if (i > 1024) return kPresetTail;
             if ((i - 1) % 3 != 0) return 0.0;
             const double u[] = {0.0, 0.25, 0.999999, 0.5};
             return 2.0 * u[((i - 1) / 3) % 4] - 1.0;
         },
         QStringLiteral("2,0 x Rumore ;")},
        {"impulse at 10 with amplitude 2",
         [](SimWindow& s) {
             s.click(s.g->opt_impulse);
             s.g->TAmpl->setText(QStringLiteral("2"));
         },
         1, [](int i) { return i == 0 ? kPreset0 : i == 10 ? 2.0 : i <= 1024 ? 0.0 : kPresetTail; }, QString()},
        {"impulse position read with a decimal point",
         [](SimWindow& s) {
             s.click(s.g->opt_impulse);
             s.g->txt_impulsepos->setText(QStringLiteral("1.6"));
         },
         1, [](int i) { return i == 0 ? kPreset0 : i == 2 ? 1.0 : i <= 1024 ? 0.0 : kPresetTail; }, QString()},
        {"impulse position without a leading number is sample 0",
         [](SimWindow& s) {
             s.click(s.g->opt_impulse);
             s.g->txt_impulsepos->setText(QStringLiteral("pos 12"));
         },
         1, [](int i) { return i == 0 ? kPreset0 + 1 : i <= 1024 ? 0.0 : kPresetTail; }, QString()},
    };
    for (const GenerateCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimWindow s;
        c.setup(s);
        // Clear zeroes only the block, samples 1..1024, so filling first and then clearing gives
        // the preset tail above the block.
        s.buf().ValoriCampioni.fill(kPresetTail);
        s.buf().Clear();
        s.buf().ValoriCampioni[0] = kPreset0;
        for (int p = 0; p < c.presses; ++p) s.click(s.g->btn_generate);
        for (int i = 0; i <= 4000; ++i) ASSERT_NEAR(s.buf().ValoriCampioni[size_t(i)], c.expected(i), 1e-12) << i;
        EXPECT_EQ(s.w->LMSG->text(), c.message);
        EXPECT_TRUE(s.w->canvases->Command4->isEnabled());
    }
}

// h = 1024 / 20 = 51.2; half period j writes round(51.2·j) up to round(51.2·j) + 51, so j = 1
// covers 51..102, sample 51 goes to −3, sample 102 is overwritten by j = 2, and j = 20 runs from
// 1024 to 1075.
TEST(SimPanel, SquareWaveAt10HzOverwritesInHalfPeriodsOf51Point2Samples) {
    SimWindow s;
    s.click(s.g->Opt_sqr);
    s.g->TAmpl->setText(QStringLiteral("3,0"));
    s.buf().ValoriCampioni.fill(kPresetTail);  // overwritten, not added to
    s.click(s.g->btn_generate);
    const auto& x = s.buf().ValoriCampioni;
    struct Run { int from, to; double v; };
    // Each run ends one sample before the next half period starts, because every half period
    // overwrites the shared boundary sample.
    for (const Run& r : {Run{0, 50, 3}, Run{51, 101, -3}, Run{102, 153, 3}, Run{154, 204, -3}, Run{205, 255, 3},
                         Run{1024, 1075, 3}})
        for (int k = r.from; k <= r.to; ++k) ASSERT_EQ(x[size_t(k)], r.v) << k;
    // 21 runs of alternating sign from sample 0 to 1075, the rest untouched.
    int runs = 1;
    for (int k = 1; k <= 1075; ++k) {
        ASSERT_EQ(std::fabs(x[size_t(k)]), 3.0) << k;
        if (x[size_t(k)] != x[size_t(k - 1)]) ++runs;
    }
    // The 21 runs are half periods j = 0..20, that is 2f + 1 of them.
    EXPECT_EQ(runs, 21);
    for (int k = 1076; k <= 4000; ++k) ASSERT_EQ(x[size_t(k)], kPresetTail) << k;
    EXPECT_EQ(s.w->LMSG->text(), QStringLiteral("3,0 x Quadra 10 Hz;"));
}

// The serial option writes no samples; it only resets the amplitude to 1 and shows the serial
// message.
TEST(SimPanel, SerialOptionOnlySetsUnitAmplitudeAndItsMessage) {
    SimWindow s;
    s.buf().setAmplitude(4.0);
    s.click(s.g->btn_generate);
    EXPECT_EQ(s.buf().amplitude(), 1.0);
    EXPECT_EQ(s.w->LMSG->text(), QStringLiteral("Acquisizione dati da seriale!"));
    for (double v : s.buf().ValoriCampioni) ASSERT_EQ(v, 0.0);
}

// While STATOPlayBack is set, Genera changes neither the samples nor the message.
TEST(SimPanel, DuringPlaybackGenerateAddsNothing) {
    SimWindow s;
    s.click(s.g->opt_sin);
    s.w->state.STATOPlayBack = true;
    s.click(s.g->btn_generate);
    for (double v : s.buf().ValoriCampioni) ASSERT_EQ(v, 0.0);
    EXPECT_EQ(s.w->LMSG->text(), QString());
}

// A refused box stops Genera before anything is applied: the samples, the message and the sampling
// rate of 777 stay as they were, and Command4 stays disabled.
TEST(SimPanel, ABoxThatIsNotUsableStopsGenerateAndTurnsRed) {
    struct Case { QRadioButton* GeneratorPanel::*option; QLineEdit* GeneratorPanel::*box; const char* text; };
    const Case cases[] = {
        {&GeneratorPanel::opt_sin, &GeneratorPanel::TAmpl, "uno"},
        {&GeneratorPanel::opt_sin, &GeneratorPanel::txtfreq, "dieci"},
        {&GeneratorPanel::opt_sin, &GeneratorPanel::txtsamp, "0"},
        {&GeneratorPanel::opt_cos, &GeneratorPanel::txtsamp, ""},
        {&GeneratorPanel::Opt_sqr, &GeneratorPanel::txtfreq, "0"},
        {&GeneratorPanel::Opt_sqr, &GeneratorPanel::txtsamp, "99999"},
        {&GeneratorPanel::Opt_rumore, &GeneratorPanel::TPassoRumore, "0"},
        {&GeneratorPanel::Opt_rumore, &GeneratorPanel::TPassoRumore, "-2"},
        {&GeneratorPanel::opt_impulse, &GeneratorPanel::txt_impulsepos, "4001"},
        {&GeneratorPanel::opt_impulse, &GeneratorPanel::txt_impulsepos, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SimWindow s;
        s.click(s.g->*c.option);
        QLineEdit* box = s.g->*c.box;
        box->setText(QString::fromUtf8(c.text));
        s.buf().setSamplingRate(777);
        s.w->session->showMessage(QStringLiteral("prima;"));
        s.click(s.g->btn_generate);
        for (double v : s.buf().ValoriCampioni) ASSERT_EQ(v, 0.0);
        EXPECT_EQ(s.w->LMSG->text(), QStringLiteral("prima;"));
        EXPECT_EQ(s.buf().SamplingRate(), 777);
        EXPECT_FALSE(s.w->canvases->Command4->isEnabled());
        EXPECT_TRUE(looksRed(box));
        // The comparison box is txtfreq, or TAmpl when txtfreq is the box under test, to show that
        // only the refused box turns red.
        EXPECT_FALSE(looksRed(s.g->txtfreq == box ? s.g->TAmpl : s.g->txtfreq));
        // Editing the box shows it normal again; a usable value then generates.
        s.type(box, QStringLiteral("1"));
        EXPECT_FALSE(looksRed(box));
    }
}

TEST(SimPanel, AFixedBoxTurnsNormalAtTheNextGenerate) {
    SimWindow s;
    s.click(s.g->opt_sin);
    s.g->txtfreq->setText(QStringLiteral("x"));
    s.click(s.g->btn_generate);
    ASSERT_TRUE(looksRed(s.g->txtfreq));
    // setText does not clear the red, unlike typing; it goes only when the next Genera accepts the
    // box.
    s.g->txtfreq->setText(QStringLiteral("5"));  // set by a program, not typed
    s.click(s.g->btn_generate);
    EXPECT_FALSE(looksRed(s.g->txtfreq));
    EXPECT_NEAR(s.buf().ValoriCampioni[10], sine(5, 10), 1e-12);
}

// + and − add ±1 and redisplay the value with one decimal in the window's locale, so 0,25 + 1
// shows as 1,3; text the locale cannot read, like "1,0" under the C locale, stays as it is and
// turns red.
TEST(SimPanel, PlusAndMinusStepTheAmplitudeInTheLocalesFormat) {
    struct Case { QLocale locale; const char* start; int plus, minus; const char* shown; bool red; };
    const Case cases[] = {
        {QLocale(QLocale::Italian, QLocale::Italy), "1,0", 1, 0, "2,0", false},
        {QLocale(QLocale::Italian, QLocale::Italy), "1,0", 0, 2, "-1,0", false},
        {QLocale(QLocale::Italian, QLocale::Italy), "0,25", 1, 0, "1,3", false},
        {QLocale(QLocale::Italian, QLocale::Italy), "abc", 1, 1, "abc", true},
        {QLocale::c(), "1.5", 2, 0, "3.5", false},
        {QLocale::c(), "1,0", 1, 0, "1,0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        SimWindow s(c.locale);
        s.g->TAmpl->setText(QString::fromUtf8(c.start));
        for (int i = 0; i < c.plus; ++i) s.click(s.g->Command20);
        for (int i = 0; i < c.minus; ++i) s.click(s.g->Command21);
        EXPECT_EQ(s.g->TAmpl->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(looksRed(s.g->TAmpl), c.red);
    }
}

// The values fit 1 + floor(100·u): 0.0 gives 1, 0.5 gives 51, 0.999999 gives 100 and 0.123 gives
// 13.
TEST(SimPanel, RndPutsAWholeFrequencyFrom1To100) {
    SimWindow s;
    s.fake->sequence = {0.0, 0.5, 0.999999, 0.123};
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        s.click(s.g->Command3);
        shown << s.g->txtfreq->text();
    }
    EXPECT_EQ(shown, QStringList({"1", "51", "100", "13"}));
}

// The hint shows "Max" and a third of the rate rounded down, for example 1024 / 3 gives 341 and
// 1000,5 gives 333; unreadable or empty text keeps the previous hint.
TEST(SimPanel, RateBoxUpdatesTheUpperFrequencyHint) {
    SimWindow s;
    EXPECT_EQ(s.g->Label4->text(), QStringLiteral("333"));
    const std::pair<const char*, const char*> steps[] = {
        {"1024", "Max 341"}, {"2000", "Max 666"}, {"abc", "Max 666"}, {"", "Max 666"}, {"1000,5", "Max 333"}};
    for (const auto& [typed, caption] : steps) {
        s.type(s.g->txtsamp, QString::fromUtf8(typed));
        EXPECT_EQ(s.g->Label4->text(), QString::fromUtf8(caption)) << typed;
    }
}

// The six options check one at a time. Sine, cosine, square and impulse hide the serial frame, the
// serial option shows it, and noise leaves it as it is.
TEST(SimPanel, WaveformOptionsFormOneGroupAndMoveTheSerialFrame) {
    SimWindow s;
    s.w->show();
    auto serialShown = [&] { return s.w->serial->isVisible(); };
    auto checked = [&] {
        int n = 0;
        for (QRadioButton* o : {s.g->opt_sin, s.g->opt_cos, s.g->Opt_sqr, s.g->opt_impulse, s.g->Opt_rumore,
                                s.g->OptionSeriale})
            n += o->isChecked();
        return n;
    };
    EXPECT_TRUE(s.g->OptionSeriale->isChecked());
    EXPECT_TRUE(serialShown());
    EXPECT_FALSE(s.g->txt_impulsepos->isEnabled());

    s.click(s.g->Opt_rumore);  // leaves the frame as it is
    EXPECT_TRUE(serialShown());
    struct Step { QRadioButton* GeneratorPanel::*option; bool serial; };
    for (const Step& st : {Step{&GeneratorPanel::opt_sin, false}, Step{&GeneratorPanel::OptionSeriale, true},
                           Step{&GeneratorPanel::opt_cos, false}, Step{&GeneratorPanel::Opt_rumore, false},
                           Step{&GeneratorPanel::OptionSeriale, true}, Step{&GeneratorPanel::Opt_sqr, false}}) {
        s.click(s.g->*st.option);
        EXPECT_TRUE((s.g->*st.option)->isChecked());
        EXPECT_EQ(checked(), 1);
        EXPECT_EQ(serialShown(), st.serial) << (s.g->*st.option)->objectName().toStdString();
    }
    EXPECT_FALSE(s.g->txt_impulsepos->isEnabled());
    s.click(s.g->OptionSeriale);
    s.click(s.g->opt_impulse);
    EXPECT_FALSE(serialShown());
    EXPECT_TRUE(s.g->txt_impulsepos->isEnabled());
    // Once the impulse option has been chosen, the position box stays enabled after switching to
    // another option.
    s.click(s.g->opt_sin);  // stays enabled
    EXPECT_TRUE(s.g->txt_impulsepos->isEnabled());
}

// Clear zeroes only samples 1..1024, empties the message and enables Genera, Command4 and Command6
// again.
TEST(SimPanel, ClearEmptiesTheBlockAndTheMessageAndEnablesTheActions) {
    SimWindow s;
    s.click(s.g->opt_sin);
    s.click(s.g->btn_generate);
    s.buf().ValoriCampioni[0] = kPreset0;
    s.buf().ValoriCampioni[1025] = kPresetTail;
    for (QWidget* b : std::initializer_list<QWidget*>{s.g->btn_generate, s.w->canvases->Command4, s.g->Command6})
        b->setEnabled(false);
    RecordingCanvas rec(QSize(1000, 1000));
    // The recorder mirrors the drawing on the signal canvas; it is detached at the end, before rec
    // goes out of scope.
    s.w->canvases->ipplot->canvas().setMirror(&rec);

    s.click(s.g->btn_clr);

    for (int i = 1; i <= 1024; ++i) ASSERT_EQ(s.buf().ValoriCampioni[size_t(i)], 0.0) << i;
    EXPECT_EQ(s.buf().ValoriCampioni[0], kPreset0);
    EXPECT_EQ(s.buf().ValoriCampioni[1025], kPresetTail);
    EXPECT_EQ(s.w->LMSG->text(), QString());
    EXPECT_TRUE(s.g->btn_generate->isEnabled());
    EXPECT_TRUE(s.w->canvases->Command4->isEnabled());
    EXPECT_TRUE(s.g->Command6->isEnabled());
    // The signal canvas is cleared and gets its red zero line first.
    ASSERT_GE(rec.ops().size(), 2u);
    EXPECT_EQ(rec.ops()[0].kind, RecordingCanvas::Op::Clear);
    EXPECT_EQ(rec.ops()[1].kind, RecordingCanvas::Op::Line);
    EXPECT_EQ(rec.ops()[1].color, QColor(255, 0, 0));
    // Checks where the red zero line is drawn on the 1000 × 1000 recorder.
    EXPECT_NEAR(rec.ops()[1].a.y(), 1450.0 / 15.0, 1e-9);
    s.w->canvases->ipplot->canvas().setMirror(nullptr);
}
