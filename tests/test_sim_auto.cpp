// Automatic simulation: "Automatico"/"Ferma", the timer interval following
// HVel, the simulation step for each waveform option, and the
// "&Simulazione" menu.
#include "test_sim_fixture.h"

#include "panels/canvaspanel.h"
#include "panels/serialpanel.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

namespace {

// Sample i of an f Hz sine at 1024 samples per second, the rate these tests compare against when
// the rate box is left alone.
double sine(double f, int i) { return std::sin(2 * M_PI * f * i / 1024); }

}  // namespace

// The expected intervals fit 1000 minus HVel: 950 gives 50, 1 gives 999, 999 gives 1 and 400 gives
// 600.
TEST(SimAuto, StartStopCaptionAndInterval) {
    SimWindow s;
    QTimer* t = s.w->TimerAuto;
    EXPECT_FALSE(t->isActive());
    EXPECT_EQ(t->interval(), 50);
    EXPECT_EQ(s.g->HVel->value(), 950);

    // Command7 toggles automatic simulation, and its caption names the action the next click
    // performs.
    s.click(s.g->Command7);
    EXPECT_TRUE(s.w->simulation->SimulazioneAutomatica);
    EXPECT_TRUE(t->isActive());
    EXPECT_EQ(t->interval(), 50);
    EXPECT_EQ(s.g->Command7->text(), QStringLiteral("Ferma"));

    // Moving HVel while the timer runs changes the interval without stopping the timer.
    s.g->HVel->setValue(1);  // slower while running
    EXPECT_EQ(t->interval(), 999);
    EXPECT_TRUE(t->isActive());
    s.g->HVel->setValue(999);
    EXPECT_EQ(t->interval(), 1);

    s.click(s.g->Command7);
    EXPECT_FALSE(s.w->simulation->SimulazioneAutomatica);
    EXPECT_FALSE(t->isActive());
    EXPECT_EQ(s.g->Command7->text(), QStringLiteral("Automatico"));

    // The interval follows HVel even while stopped, but setting HVel does not start the timer.
    s.g->HVel->setValue(400);  // followed while stopped too
    EXPECT_EQ(t->interval(), 600);
    EXPECT_FALSE(t->isActive());
}

// Each sine step draws three uniforms and turns each into a whole frequency; the numbers fit 1 +
// floor(100·u), so 0.04, 0.19 and 0.52 give 5, 20 and 53 Hz.
TEST(SimAuto, SineStepsAddThreeRandomWholeFrequenciesFromAnEmptyBuffer) {
    SimWindow s;
    s.click(s.g->opt_sin);
    s.fake->sequence = {0.04, 0.19, 0.52, 0.0, 0.999999, 0.5};
    // Samples 1..1024 are preset to 2.0 so that a step adding onto old contents would fail the
    // comparison below.
    s.buf().ValoriCampioni.fill(2.0);  // nothing of it may survive in the block

    s.w->simulation->simulationStep();
    for (int i = 1; i <= 1024; ++i)
        ASSERT_NEAR(s.buf().ValoriCampioni[size_t(i)], sine(5, i) + sine(20, i) + sine(53, i), 1e-12) << i;
    EXPECT_EQ(s.w->LMSG->text(), QStringLiteral("1,0 x Seno 5 Hz;1,0 x Seno 20 Hz;1,0 x Seno 53 Hz;"));
    // The frequency box is left holding the last frequency drawn.
    EXPECT_EQ(s.g->txtfreq->text(), QStringLiteral("53"));

    // The next step starts again from an empty block: the extremes 1 and 100 Hz.
    s.w->simulation->simulationStep();
    for (int i = 1; i <= 1024; ++i)
        ASSERT_NEAR(s.buf().ValoriCampioni[size_t(i)], sine(1, i) + sine(100, i) + sine(51, i), 1e-12) << i;
    EXPECT_EQ(s.w->LMSG->text(), QStringLiteral("1,0 x Seno 1 Hz;1,0 x Seno 100 Hz;1,0 x Seno 51 Hz;"));
}

// The noise step adds a unit 10 Hz sine read from the frequency box, plus noise of the box
// amplitude on every sample as 3u − 1.5, so 0.1 gives −1.2 and 0.9 gives 1.2.
TEST(SimAuto, NoiseStepBuriesAUnitSineInTheNoise) {
    SimWindow s;
    s.click(s.g->Opt_rumore);
    s.g->TAmpl->setText(QStringLiteral("3,0"));
    // The buffer amplitude of 7 does not show up anywhere in the expected samples.
    s.buf().setAmplitude(7.0);
    s.fake->sequence = {0.1, 0.9};

    s.w->simulation->simulationStep();
    for (int i = 1; i <= 1024; ++i) {
        const double u = (i - 1) % 2 == 0 ? 0.1 : 0.9;
        ASSERT_NEAR(s.buf().ValoriCampioni[size_t(i)], sine(10, i) + 3.0 * u - 1.5, 1e-12) << i;
    }
    EXPECT_EQ(s.w->LMSG->text(), QStringLiteral(" 1 x Seno 10 Hz;3,0 x Rumore ;"));
    EXPECT_EQ(s.g->txtfreq->text(), QStringLiteral("10"));  // no random frequency in this branch
}

// With no usable frequency the sine is dropped, and each sample is only noise: 1 × 0.75 − 0.5 =
// 0.25.
TEST(SimAuto, NoiseStepWithAnUnusableFrequencyStillAddsTheNoise) {
    SimWindow s;
    s.click(s.g->Opt_rumore);
    s.g->txtfreq->setText(QStringLiteral("dieci"));
    s.fake->sequence = {0.75};
    s.w->simulation->simulationStep();
    for (int i = 1; i <= 1024; ++i) ASSERT_NEAR(s.buf().ValoriCampioni[size_t(i)], 0.25, 1e-12) << i;
    EXPECT_EQ(s.w->LMSG->text(), QStringLiteral("1,0 x Rumore ;"));
    EXPECT_TRUE(looksRed(s.g->txtfreq));
}

// With the serial option, which is the default, a step zeroes the block; with the impulse option,
// three unit impulses at the default position 10 add up to 3.0.
TEST(SimAuto, SerialAndImpulseSteps) {
    {
        SimWindow s;
        s.buf().ValoriCampioni.fill(2.0);
        s.w->simulation->simulationStep();
        for (int i = 1; i <= 1024; ++i) ASSERT_EQ(s.buf().ValoriCampioni[size_t(i)], 0.0) << i;
        EXPECT_EQ(s.w->LMSG->text(), QStringLiteral("Acquisizione dati da seriale!"));
    }
    {
        SimWindow s;
        s.click(s.g->opt_impulse);
        s.w->simulation->simulationStep();
        EXPECT_EQ(s.buf().ValoriCampioni[10], 3.0);  // three times at the same place
        EXPECT_EQ(s.w->LMSG->text(), QString());
    }
}

// HVel 995 gives a 5 ms interval; the loop waits up to about a second of 10 ms event runs for the
// first message.
TEST(SimAuto, TheTimerDrivesStepsUntilStopped) {
    SimWindow s;
    s.click(s.g->opt_sin);
    s.fake->sequence = {0.04, 0.19, 0.52};
    s.g->HVel->setValue(995);  // every 5 ms
    s.click(s.g->Command7);
    for (int n = 0; n < 100 && s.w->LMSG->text().isEmpty(); ++n) processEvents(10);
    EXPECT_EQ(s.w->LMSG->text(), QStringLiteral("1,0 x Seno 5 Hz;1,0 x Seno 20 Hz;1,0 x Seno 53 Hz;"));
    EXPECT_NEAR(s.buf().ValoriCampioni[7], sine(5, 7) + sine(20, 7) + sine(53, 7), 1e-12);

    s.click(s.g->Command7);
    // After "Ferma", the count of uniforms used must not change while events keep running.
    const size_t used = s.fake->next;
    processEvents(60);
    EXPECT_EQ(s.fake->next, used);  // no step after "Ferma"
}

// The inner step from the queued tick must do nothing: only three of the four uniforms are used,
// and the result equals a single step.
TEST(SimAuto, ATickDuringTheAnalysisStartsNoStepInsideTheStep) {
    SimWindow s;
    s.click(s.g->opt_sin);
    s.fake->sequence = {0.04, 0.19, 0.52, 0.7};
    // The analysis lets pending events run once; this tick is due by then.
    bool ranInside = false;
    QTimer::singleShot(0, s.w.get(), [&] {
        ranInside = true;
        s.w->simulation->simulationStep();
    });
    s.w->simulation->simulationStep();
    ASSERT_TRUE(ranInside);
    EXPECT_EQ(s.fake->next, 3u);
    EXPECT_EQ(s.w->LMSG->text(), QStringLiteral("1,0 x Seno 5 Hz;1,0 x Seno 20 Hz;1,0 x Seno 53 Hz;"));
    EXPECT_NEAR(s.buf().ValoriCampioni[7], sine(5, 7) + sine(20, 7) + sine(53, 7), 1e-12);
}

// Each trigger of the Simulazione action flips whether the serial frame is visible, while the
// Genera button stays shown.
TEST(SimAuto, SimulazioneMenuTogglesTheSerialFrame) {
    SimWindow s;
    s.w->show();
    ASSERT_TRUE(s.w->serial->isVisible());
    s.w->Simulazione->trigger();
    EXPECT_FALSE(s.w->serial->isVisible());
    EXPECT_TRUE(s.g->btn_generate->isVisible());
    s.w->Simulazione->trigger();
    EXPECT_TRUE(s.w->serial->isVisible());
}
